// The engine under structural change: objects and components created, moved
// or destroyed by the hooks of the destruction pass, destruction asked for
// by contact ends during that pass, scene loads asked for in the middle of a
// frame, and the frame stage at which a new object starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/internal/physics_step.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// The list is a static inside the function, so the hooks and the tests in this process share it
// and it outlives each world. It comes back by reference, which lets a test clear or filter it in
// place.
std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

// Writes the hooks it receives into the trace as "<object>.<hook>" and runs
// the test's actions from them.
class Hooks : public Component {
 public:
  // Each action runs after its hook has been written down, so whatever the action sets off appears
  // later in the trace than the hook itself. An empty action is skipped.
  std::function<void(Hooks&)> on_fixed;
  std::function<void(Hooks&)> on_update;
  std::function<void(Hooks&)> on_destroy;
  std::function<void(Hooks&, TriggerArea&)> on_contact_end;
  // Off by default, so fixed steps stay out of the traces of tests that don't ask for them.
  // on_fixed runs either way.
  bool trace_fixed = false;

 protected:
  // The name is read when the hook runs, so an object renamed in between would be traced under its
  // new name.
  void Note(const std::string& hook) { Trace().push_back(game_object().name() + "." + hook); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void Start() override { Note("start"); }
  void FixedUpdate() override {
    if (trace_fixed) Note("fixed");
    if (on_fixed) on_fixed(*this);
  }
  void Update() override {
    Note("update");
    if (on_update) on_update(*this);
  }
  void OnContactBegin(TriggerArea& other) override { Note("begin " + other.game_object().name()); }
  void OnContactEnd(TriggerArea& other) override {
    Note("end " + other.game_object().name());
    if (on_contact_end) on_contact_end(*this, other);
  }
  void OnDestroy() override {
    Note("destroy");
    if (on_destroy) on_destroy(*this);
  }
};

class WorldStructureTest : public ::testing::Test {
 protected:
  // The trace outlives a test, so entries left by the previous one must go before this one
  // compares whole traces.
  void SetUp() override {
    Trace().clear();
    Log::SetEcho(false);
    Log::Clear();
  }
  // The create and enable hooks run inside this call, so those two entries are already in the
  // trace when it returns. Start waits for a frame.
  Hooks* Traced(const std::string& name, GameObject* parent = nullptr) {
    return world.CreateObject(name, parent)->AddComponent<Hooks>();
  }
  // Matches a whole entry, not a part: "late.destroy" is found only if exactly that was written.
  bool Saw(const std::string& entry) const {
    return std::find(Trace().begin(), Trace().end(), entry) != Trace().end();
  }
  World world;
};

// --- The destruction pass ---------------------------------------------------

TEST_F(WorldStructureTest, ChildCreatedUnderAnAlreadyDestroyedObjectDiesInTheSamePass) {
  Hooks* first = Traced("first");
  Hooks* second = Traced("second");
  GameObject* first_object = &first->game_object();
  Ref<GameObject> late;
  // The second's hook runs after the first has had its hooks.
  second->on_destroy = [&](Hooks& self) {
    // Captured by reference, so the check after the frame sees this object. The Ref reads as empty
    // once the object is gone, where a plain pointer would dangle.
    late = self.world().CreateObject("late", first_object);
    late->AddComponent<Hooks>();
  };
  // Destroy only asks; the hooks run in the pass inside the next Frame. That is why first_object
  // can still be used from the second's hook.
  world.Destroy(first_object);
  world.Destroy(&second->game_object());
  world.Frame();
  EXPECT_FALSE(late) << "the child of a destroyed object cannot outlive it";
  EXPECT_TRUE(world.objects().empty());
  EXPECT_TRUE(Saw("late.destroy")) << "its hooks close the lifecycle they opened";
  // One more frame walks the lists again and would run into a pointer to a freed object.
  world.Frame();
}

TEST_F(WorldStructureTest, ComponentAddedAfterItsObjectsHooksDiesToo) {
  Hooks* first = Traced("first");
  Hooks* second = Traced("second");
  GameObject* first_object = &first->game_object();
  second->on_destroy = [&](Hooks&) { first_object->AddComponent<BoxArea>(); };
  world.Destroy(first_object);
  world.Destroy(&second->game_object());
  world.Frame();
  EXPECT_TRUE(world.objects().empty());
  EXPECT_EQ(Physics::Of(world).area_count(), 0u) << "no area of a freed object stays in the physics";
  // A step of 0.02 s is long enough for a fixed step, so the physics goes over its areas once more
  // after the object is freed.
  world.Frame(0.02f);
}

TEST_F(WorldStructureTest, DyingChildMovedUnderASurvivorLeavesNoPointerBehind) {
  GameObject* parent = world.CreateObject("parent");
  Hooks* child = Traced("child", parent);
  GameObject* survivor = world.CreateObject("survivor");
  // The child has had its own hooks when it moves.
  child->on_destroy = [&](Hooks& self) { self.game_object().SetParent(survivor); };
  world.Destroy(parent);
  world.Frame();
  EXPECT_TRUE(survivor->children().empty());
  // An ASSERT, because the next line dereferences the first object and needs one to be there.
  ASSERT_EQ(world.objects().size(), 1u);
  EXPECT_EQ(world.objects().begin()->get(), survivor);
  world.Frame();
}

TEST_F(WorldStructureTest, SurvivorMovedUnderADestroyedObjectDiesWithIt) {
  Hooks* first = Traced("first");
  Hooks* second = Traced("second");
  Hooks* mover = Traced("mover");
  GameObject* first_object = &first->game_object();
  // A Ref, since the mover is never passed to Destroy itself, yet must be found dead after the
  // frame.
  Ref<GameObject> moved = &mover->game_object();
  second->on_destroy = [&](Hooks&) { moved->SetParent(first_object); };
  world.Destroy(first_object);
  world.Destroy(&second->game_object());
  world.Frame();
  EXPECT_FALSE(moved);
  EXPECT_TRUE(world.objects().empty());
  EXPECT_TRUE(Saw("mover.destroy"));
  world.Frame();
}

TEST_F(WorldStructureTest, ObjectsCaughtUpByAMoveDieInCreationOrder) {
  Hooks* older = Traced("older");  // created before the object it will hang under
  Hooks* first = Traced("first");
  Hooks* second = Traced("second");
  Hooks* mover = Traced("mover");
  // Now the child is older than its parent. Creation order gives older before mover, while a walk
  // down from the parent would give mover first, so the expected trace tells the two apart.
  older->game_object().SetParent(&mover->game_object());
  GameObject* first_object = &first->game_object();
  second->on_destroy = [&](Hooks&) { mover->game_object().SetParent(first_object); };
  // Gets the start hooks over with, so that after the clear only updates and the destruction pass
  // are traced.
  world.Frame();
  Trace().clear();
  world.Destroy(first_object);
  world.Destroy(&second->game_object());
  world.Frame();
  // All four objects still update in the frame that destroys them, because the pass comes after
  // the updates. Those entries are dropped to leave the order of the pass alone.
  Trace().erase(std::remove_if(Trace().begin(), Trace().end(),
                               [](const std::string& e) { return e.ends_with(".update"); }),
                Trace().end());
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"first.disable", "first.destroy", "second.disable", "second.destroy",
                                      "older.disable", "older.destroy", "mover.disable", "mover.destroy"}));
  EXPECT_TRUE(world.objects().empty());
}

// Survivors keep their order, their hooks and their searches while the dead
// leave holes in the lists and the holes are squeezed out.
TEST_F(WorldStructureTest, SurvivorsKeepTheirOrderAsTheDeadComeAndGo) {
  std::vector<Ref<GameObject>> all;
  for (int i = 0; i < 12; ++i) all.emplace_back(&Traced("o" + std::to_string(i))->game_object());
  world.Frame();
  std::vector<std::string> alive;
  for (int i = 0; i < 12; ++i) alive.push_back("o" + std::to_string(i));
  // Kill from the middle, the front and the back, over several frames.
  for (int victim : {5, 0, 11, 6, 1, 2, 10, 3}) {
    world.Destroy(all[static_cast<std::size_t>(victim)].get());
    std::erase(alive, "o" + std::to_string(victim));
    // The victim dies in this frame, after its last update. The trace is cleared and a second
    // frame run, so the updates compared below come from survivors only.
    world.Frame();
    Trace().clear();
    world.Frame();
    EXPECT_FALSE(all[static_cast<std::size_t>(victim)]);
    std::vector<std::string> listed, updated;
    for (const auto& o : world.objects()) listed.push_back(o->name());
    for (const std::string& e : Trace()) {
      // ".update" has 7 characters: "o10.update" has 10, and the first 3 give "o10".
      if (e.ends_with(".update")) updated.push_back(e.substr(0, e.size() - 7));
    }
    EXPECT_EQ(listed, alive);
    EXPECT_EQ(updated, alive) << "after o" << victim << " died";
    EXPECT_EQ(world.objects().size(), alive.size());
    EXPECT_EQ(world.FindObjectsOfType<Hooks>().size(), alive.size());
  }
  // A newcomer joins at the end of every list.
  Traced("late");
  alive.push_back("late");
  // Takes the newcomer's start, so the next frame traces nothing but updates. The loop below
  // relies on that: it cuts 7 characters from every entry without checking its ending.
  world.Frame();
  Trace().clear();
  world.Frame();
  std::vector<std::string> updated;
  for (const std::string& e : Trace()) updated.push_back(e.substr(0, e.size() - 7));
  EXPECT_EQ(updated, alive);
}

TEST_F(WorldStructureTest, DestructionFromAContactEndJoinsThePass) {
  GameObject* shot = world.CreateObject("shot");
  shot->AddComponent<BoxArea>();
  shot->AddComponent<Hooks>();
  GameObject* target = world.CreateObject("target");
  target->AddComponent<BoxArea>();
  auto* target_hooks = target->AddComponent<Hooks>();
  Ref<GameObject> target_ref = target;
  // Neither object is given a position, so their areas overlap, and the fixed step in this frame
  // begins the contact.
  world.Frame(0.02f);
  ASSERT_TRUE(Saw("target.begin shot"));
  // The contact ends because the shot dies, so this request to destroy the target arrives while
  // the pass is already running.
  target_hooks->on_contact_end = [](Hooks& self, TriggerArea&) { self.world().Destroy(&self.game_object()); };
  world.Destroy(shot);
  Trace().clear();
  world.Frame(0.02f);
  EXPECT_FALSE(target_ref) << "destroyed in the pass that ended its contact";
  // The target still updates, as nothing has asked for its destruction yet. Its end of contact
  // follows the shot's destroy hook, and its own disable and destroy follow in the same pass.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"shot.update", "target.update", "shot.disable", "shot.destroy",
                                               "target.end shot", "target.disable", "target.destroy"}));
}

// --- Scene loads --------------------------------------------------------------

class TwoScenes : public SceneProvider {
 public:
  int SceneCount() const override { return 2; }
  // An unknown name gives -1; the two known ones give the indices that BuildScene takes.
  int SceneIndex(const std::string& name) const override {
    return name == "One" ? 0 : name == "Two" ? 1 : -1;
  }
  std::string SceneName(int index) const override { return index == 0 ? "One" : "Two"; }
  void BuildScene(World& world, int index) override {
    world.CreateObject(index == 0 ? "one" : "two")->AddComponent<Hooks>();
  }
};

TEST_F(WorldStructureTest, LoadingASceneAtOnceDuringAFrameIsRefused) {
  TwoScenes scenes;
  world.set_scene_provider(&scenes);
  world.LoadSceneNow(0);
  Hooks* one = world.Find("one")->GetComponent<Hooks>();
  one->on_update = [](Hooks& self) { self.world().LoadSceneNow(1); };
  // Created after "one", so it updates later in the same frame. Its entry shows that the refused
  // load did not cut the frame short.
  Traced("after");
  world.Frame();
  EXPECT_EQ(world.scene_name(), "One");
  EXPECT_NE(world.Find("one"), nullptr);
  EXPECT_TRUE(Saw("after.update")) << "the frame ran to its end";
  ASSERT_FALSE(Log::Lines().empty());
  EXPECT_EQ(Log::Lines().back(),
            "Scene 1 cannot be loaded at once during a frame; LoadScene loads it at the end of "
            "the frame");
  // The pointer is still good, because the refused load left scene One and its objects in place.
  one->on_update = nullptr;
  world.LoadSceneNow(1);
  EXPECT_EQ(world.scene_name(), "Two") << "between frames the load happens at once";
}

// --- The frame stage at which a new object starts ------------------------------

TEST_F(WorldStructureTest, ObjectCreatedInAFrameHookStartsBeforeTheNextFixedStep) {
  Hooks* spawner = Traced("spawner");
  spawner->trace_fixed = true;
  bool spawned = false;
  // The flag keeps it to one child; without it the second frame would create another and add
  // entries to the trace.
  spawner->on_update = [&](Hooks& self) {
    if (spawned) return;
    spawned = true;
    Hooks* child = self.world().CreateObject("child")->AddComponent<Hooks>();
    child->trace_fixed = true;
  };
  world.Frame(0.01f);  // no fixed step yet; the spawner creates the child
  Trace().clear();
  world.Frame(0.01f);  // one fixed step
  // The two frames of 0.01 s add up to one fixed step. The child's start comes ahead of it, so the
  // child takes part in that step like the spawner.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"child.start", "spawner.fixed", "child.fixed",
                                               "spawner.update", "child.update"}));
}

TEST_F(WorldStructureTest, ObjectsCreatedInInputAndFixedStepsStartInTheSameFrame) {
  Hooks* maker = Traced("maker");
  bool made = false;
  maker->on_fixed = [&](Hooks& self) {
    if (made) return;
    made = true;
    self.world().CreateObject("from_fixed")->AddComponent<Hooks>();
  };
  // Posted work runs at the beginning of the frame, ahead of the first start stage.
  world.Post([this] { world.CreateObject("from_input")->AddComponent<Hooks>(); });
  Trace().clear();
  world.Frame(0.02f);
  // The frame has two start stages: one before the fixed steps, for maker and from_input, and one
  // after them, for from_fixed. All three have therefore started before the first update.
  const std::vector<std::string> expected = {
      "from_input.create", "from_input.enable", "maker.start",  "from_input.start",  "from_fixed.create",
      "from_fixed.enable", "from_fixed.start",  "maker.update", "from_input.update", "from_fixed.update"};
  EXPECT_EQ(Trace(), expected);
}

// A start hook that creates an object.
class MakerAtStart : public Component {
 protected:
  void Start() override { world().CreateObject("from_start")->AddComponent<Hooks>(); }
};

TEST_F(WorldStructureTest, ObjectCreatedInAStartHookWaitsForTheNextFrame) {
  Hooks* maker = Traced("maker");
  bool made = false;
  // Created in a fixed step, the starter starts at the second start stage of
  // this frame; what it creates there starts at the next frame.
  maker->on_fixed = [&](Hooks& self) {
    if (made) return;
    made = true;
    self.world().CreateObject("starter")->AddComponent<MakerAtStart>();
  };
  world.Frame(0.02f);
  // Shows that the starter's own start hook has run, so the missing entries below mean that
  // from_start is waiting, not that it was never created.
  ASSERT_NE(world.Find("from_start"), nullptr);
  EXPECT_FALSE(Saw("from_start.start"));
  EXPECT_FALSE(Saw("from_start.update"));
  Trace().clear();
  world.Frame(0.01f);
  // The clear removed its create and enable entries, so its start must be the very first thing
  // traced, ahead of any update.
  EXPECT_EQ(Trace().front(), "from_start.start");
}

}  // namespace
}  // namespace kestrin
