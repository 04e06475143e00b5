// The rules of world.h's "What a hook may call" and the other contracts the
// engine checks (KESTRIN_ASSERT): breaking one stops the program with the
// rule's text. Death tests run in a re-started copy of this binary (the
// "threadsafe" style), so they are sound under the thread sanitizer and with
// the ad worker's threads of other tests around.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/internal/physics_step.h"
#include "platform/physics/physics.h"

namespace kestrin {
namespace {

// Runs the test's action from the hook it is given for.
class Act : public Component {
 public:
  // Each hook is optional: an empty std::function is skipped, so a test sets just the one it
  // needs. The Act passes itself in, so a lambda reaches its world through self.world() and needs
  // no captures.
  std::function<void(Act&)> on_create;
  std::function<void(Act&)> on_update;
  std::function<void(Act&)> on_contact;
  std::function<void(Act&)> on_destroy;

 protected:
  void OnCreate() override {
    if (on_create) on_create(*this);
  }
  void Update() override {
    if (on_update) on_update(*this);
  }
  void OnContactBegin(TriggerArea&) override {
    if (on_contact) on_contact(*this);
  }
  void OnDestroy() override {
    if (on_destroy) on_destroy(*this);
  }
};

// Two boxes on top of each other: the first fixed step reports their
// contact to `act`, on the first of them.
Act* TouchingPair(World& world) {
  // Neither object is moved after it is created, so the two boxes overlap from the start. The Act
  // sits on "a" alone, so one hook runs for the pair.
  GameObject* a = world.CreateObject("a");
  a->AddComponent<BoxArea>();
  Act* act = a->AddComponent<Act>();
  world.CreateObject("b")->AddComponent<BoxArea>();
  return act;
}

// One row of the table below. `name` labels a failure and `break_it` runs in the death test's
// child process. `says` is a regular expression searched for in the child's error output, so it
// may be just a part of the message, and parentheses in it need escaping.
struct BrokenRule {
  const char* name;
  std::function<void()> break_it;
  const char* says;  // what the program prints as it stops
};

class ContractsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // googletest restores its flags after each test, so the style is set anew here, before any
    // EXPECT_DEATH runs. In this style the child runs the test again from its start up to the
    // statement that should die, SetUp included.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Log::SetEcho(false);
    // The log is shared by the whole process. Without this, lines from an earlier test would still
    // be there when the scene load test checks that there is a last line and what it says.
    Log::Clear();
  }
};

TEST_F(ContractsTest, BreakingARuleStopsTheProgramWithTheRule) {
  const std::vector<BrokenRule> rules = {
      {"a Ref read after its target was destroyed",
       [] {
         // The read comes after a whole frame, so a destruction put off to the end of the frame is
         // done by then too.
         World world;
         Ref<GameObject> gone = world.CreateObject("gone");
         world.Destroy(gone.get());
         world.Frame();
         (void)gone->name();
       },
       "Ref read after its target was destroyed"},
      {"a Ref read while empty",
       [] {
         // The first row's text is the start of this longer one, so it would match this message as
         // well; this row asks for the part about an empty Ref too.
         Ref<Component> never;
         (void)never->id();
       },
       "Ref read after its target was destroyed, or while empty"},
      {"a frame run from a frame hook",
       [] {
         World world;
         world.CreateObject("o")->AddComponent<Act>()->on_update = [](Act& self) { self.world().Frame(); };
         world.Frame();
       },
       "a hook may not run a frame"},
      {"a frame run from a creation hook outside a frame",
       [] {
         World world;
         GameObject* o = world.CreateObject("o");
         // The object is inactive while the component is added, since on_create can only be set
         // once AddComponent has returned. SetActive(true) then calls the hook with no frame under
         // way, which the row above does not cover.
         o->SetActive(false);
         o->AddComponent<Act>()->on_create = [](Act& self) { self.world().Frame(); };
         o->SetActive(true);
       },
       "a hook may not run a frame"},
      {"the physics stepped from a contact hook",
       [] {
         World world;
         TouchingPair(world)->on_contact = [](Act& self) { Physics::Of(self.world()).Step(self.world()); };
         // Contacts are reported by the fixed step, so the frame is given exactly one step's worth
         // of time; the hook would not run in a frame that held none.
         world.Frame(World::kFixedStep);
       },
       "Physics::Step from a contact hook"},
      {"contacts of the destroyed ended from a contact hook",
       [] {
         World world;
         TouchingPair(world)->on_contact = [](Act& self) {
           Physics::Of(self.world()).EndContactsOfDestroyed();
         };
         world.Frame(World::kFixedStep);
       },
       "EndContactsOfDestroyed during the contact step"},
      {"freed areas dropped from a contact hook",
       [] {
         World world;
         TouchingPair(world)->on_contact = [](Act& self) { Physics::Of(self.world()).RemoveFreedAreas(); };
         world.Frame(World::kFixedStep);
       },
       "RemoveFreedAreas during the contact step"},
      {"an object parented under its own child",
       [] {
         World world;
         GameObject* parent = world.CreateObject("parent");
         GameObject* child = world.CreateObject("child", parent);
         // The child already hangs under the parent, so this call would close a loop in the tree,
         // with neither object reachable from a root.
         parent->SetParent(child);
       },
       "SetParent under the object itself or one of its descendants"},
      {"an object parented under itself",
       [] {
         World world;
         GameObject* o = world.CreateObject("o");
         // The shortest possible loop, with no descendant to find: the check has to count the
         // object itself as well.
         o->SetParent(o);
       },
       "SetParent under the object itself or one of its descendants"},
      {"an object parented under one of another world",
       [] {
         World one;
         World two;
         one.CreateObject("o")->SetParent(two.CreateObject("there"));
       },
       "SetParent under an object of another world"},
      {"an object created under one of another world",
       [] {
         World one;
         World two;
         // The inner call runs first, so "there" already lives in world `two` when world `one` is
         // asked to create a child under it.
         one.CreateObject("o", two.CreateObject("there"));
       },
       "CreateObject under a parent of another world"},
      {"an object of another world destroyed",
       [] {
         World one;
         World two;
         one.Destroy(two.CreateObject("there"));
       },
       "Destroy of an object of another world"},
      {"a component's world read in its constructor",
       [] {
         struct TooEarly : Component {
           // The constructor runs before AddComponent can attach the component to its object, so
           // there is no world to return yet. Quit just makes use of the result.
           TooEarly() { world().Quit(); }
         };
         World world;
         world.CreateObject("o")->AddComponent<TooEarly>();
       },
       "Component::world\\(\\) before the component is on an object"},
      {"a construction finished that was never begun",
       [] {
         World world;
         world.FinishConstruction({});
       },
       "FinishConstruction without BeginConstruction"},
      {"a sprite added while the background maker holds the old ones",
       [] {
         ComponentRegistry registry;
         Content content(registry);
         content.MakeAssetsInBackground();
         content.AddSprite(Sprite{});
       },
       "AddSprite after MakeAssetsInBackground"},
  };
  for (const BrokenRule& rule : rules) {
    SCOPED_TRACE(rule.name);
    // The action runs in the child process, so the stop does not end this one and the loop goes on
    // to the next row. A row fails if the child survives, or if it dies with some other message.
    EXPECT_DEATH(rule.break_it(), rule.says);
  }
}

// Loading a scene at once from a destruction hook of a scene load would run
// a second destruction pass inside the first one, over objects it frees.
TEST_F(ContractsTest, ASceneLoadAtOnceFromTheHooksOfALoadIsRefused) {
  class TwoScenes : public SceneProvider {
   public:
    int SceneCount() const override { return 2; }
    // Any name but "One" gives scene 1, which is enough for a provider of two scenes.
    int SceneIndex(const std::string& name) const override { return name == "One" ? 0 : 1; }
    std::string SceneName(int index) const override { return index == 0 ? "One" : "Two"; }
    void BuildScene(World& world, int index) override {
      Act* act = world.CreateObject(index == 0 ? "one" : "two")->AddComponent<Act>();
      // Only scene 0 gets the hook. It fires when the load of scene 1 destroys "one", and asks for
      // scene 0 again in the middle of that load.
      if (index == 0) act->on_destroy = [](Act& self) { self.world().LoadSceneNow(0); };
    }
  } scenes;
  World world;
  // The world is given the provider's address. `scenes` is declared before `world`, so it is
  // destroyed after it and the pointer stays valid for the world's whole life.
  world.set_scene_provider(&scenes);
  world.LoadSceneNow(0);
  // The first load finds no object to destroy, so it is this second one that runs the hook.
  world.LoadSceneNow(1);
  EXPECT_EQ(world.scene_name(), "Two");
  // The refusal must not harm the load under way: scene Two is complete, and "one" has neither
  // survived nor been built again.
  EXPECT_NE(world.Find("two"), nullptr);
  EXPECT_EQ(world.Find("one"), nullptr);
  ASSERT_FALSE(Log::Lines().empty());
  EXPECT_EQ(Log::Lines().back(),
            "Scene 0 cannot be loaded at once from a hook; LoadScene loads it at the end of the "
            "frame");
}

}  // namespace
}  // namespace kestrin
