// The engine's ordering contracts: frame stages, lifecycle hooks,
// instantiation timing, destruction order, searches and scene loads.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <thread>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// Fixed hooks go into the trace only while this is set, so the tests that compare whole traces can
// ignore how many fixed steps a frame happens to hold.
bool g_trace_fixed = false;

// One trace is shared by every test in the process and handed out by reference, so it has to be
// emptied between tests and may be cleared midway to drop the setup entries.
std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

// Writes every hook it receives into the trace as "<object>.<hook>".
class Tracer : public Component {
 public:
  // Optional callbacks that let a test act from inside a hook. Each runs after the hook's own
  // entry is written, so whatever the callback causes is listed behind it.
  std::function<void(Tracer&)> on_start;
  std::function<void(Tracer&)> on_update;
  std::function<void(Tracer&)> on_destroy;

 protected:
  // Entries carry only the object's name, so two tracers on one object, or on objects of the same
  // name, cannot be told apart.
  void Note(const char* hook) { Trace().push_back(game_object().name() + "." + hook); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void Start() override {
    Note("start");
    if (on_start) on_start(*this);
  }
  void Update() override {
    Note("update");
    if (on_update) on_update(*this);
  }
  void FixedUpdate() override {
    if (g_trace_fixed) Note("fixed");
  }
  void OnDestroy() override {
    Note("destroy");
    if (on_destroy) on_destroy(*this);
  }
};

class WorldTest : public ::testing::Test {
 protected:
  // The world is new for each test, but the trace, the flag and the log outlive it and would
  // otherwise carry over entries from the test before.
  void SetUp() override {
    Trace().clear();
    g_trace_fixed = false;
    Log::SetEcho(false);
    Log::Clear();
  }
  World world;
};

TEST_F(WorldTest, HooksRunInFrameOrder) {
  g_trace_fixed = true;
  world.CreateObject("a")->AddComponent<Tracer>();
  world.CreateObject("b")->AddComponent<Tracer>();
  // Creation and activation run inside AddComponent, so the entries are grouped by object. The
  // frame hooks below are grouped by stage instead: every start comes before the first update.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
  Trace().clear();

  world.Frame(1.0f / 60.0f);  // less than a fixed step: no fixed hooks yet
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
  Trace().clear();

  world.Frame(1.0f / 60.0f);  // 2/60 s passed: one fixed step, before updates
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a.fixed", "b.fixed", "a.update", "b.update"}));
}

TEST_F(WorldTest, FiveFixedStepsInEverySixFramesAtSixtyHertz) {
  for (int i = 0; i < 600; ++i) world.Frame(1.0f / 60.0f);
  // 600 frames of 1/60 s make 10 s, and 10 / 0.02 = 500 steps. The exact count also requires that
  // float rounding neither loses nor adds a step over the whole run.
  EXPECT_EQ(world.fixed_step_count(), 500u);
  world.set_time_scale(0.0f);
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_EQ(world.fixed_step_count(), 500u) << "a stopped clock runs no fixed steps";
  world.set_time_scale(1.0f);
  // 0.1 s holds five steps of 0.02 s, and all of them run within this single frame.
  world.Frame(0.1f);
  EXPECT_EQ(world.fixed_step_count(), 505u) << "a long frame runs every step it holds";
}

// Two frames that add up to a step but for the rounding of floats run it.
TEST_F(WorldTest, FrameTimesThatAddUpToAStepRunIt) {
  world.Frame(0.01f);
  // The largest float below 0.01 leaves the sum a hair under 0.02, so a plain comparison without
  // tolerance would run no step here.
  world.Frame(std::nextafter(0.01f, 0.0f));
  EXPECT_EQ(world.fixed_step_count(), 1u);
}

TEST_F(WorldTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  auto* spawner = world.CreateObject("spawner")->AddComponent<Tracer>();
  bool spawned = false;
  spawner->on_update = [&](Tracer& t) {
    // Update runs every frame, so without this guard the second frame would create another child
    // and add its entries to the trace.
    if (spawned) return;
    spawned = true;
    t.world().CreateObject("child")->AddComponent<Tracer>();
    // Creation and activation ran before AddComponent returned.
    EXPECT_EQ(Trace().back(), "child.enable");
  };
  world.Frame();
  Trace().clear();
  world.Frame();
  // The child missed the start stage of the frame that made it. In the next frame it starts ahead
  // of the older spawner's update, because starting is a stage of its own before all updates.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"child.start", "spawner.update", "child.update"}));
}

TEST_F(WorldTest, InactiveObjectIsCreatedOnFirstActivation) {
  GameObject* hidden = world.CreateObject("hidden");
  // The object is switched off before the tracer is added, so even the creation hook is held back.
  hidden->SetActive(false);
  hidden->AddComponent<Tracer>();
  world.Frame();
  EXPECT_TRUE(Trace().empty());
  hidden->SetActive(true);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"hidden.create", "hidden.enable"}));
  hidden->SetActive(false);
  hidden->SetActive(true);
  // Creation happens once in a component's life, while every later activation only repeats the
  // enable hook.
  EXPECT_EQ(Trace().back(), "hidden.enable");
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "hidden.create"), 1);
}

TEST_F(WorldTest, DisabledComponentNeitherStartsNorUpdates) {
  auto* t = world.CreateObject("a")->AddComponent<Tracer>();
  t->set_enabled(false);
  // The component was added while enabled, so create, enable and disable are already in the trace.
  // That is why enabling it below brings no second create entry.
  Trace().clear();
  world.Frame();
  EXPECT_TRUE(Trace().empty());
  // The enable hook runs at once, but the start hook waits for the start stage of the next frame.
  t->set_enabled(true);
  world.Frame();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a.enable", "a.start", "a.update"}));
}

// A component that starts frames after younger ones did (its object shown,
// or it enabled, later) still runs its fixed-step and frame hooks in
// creation order.
TEST_F(WorldTest, ComponentsThatStartLateKeepCreationOrder) {
  g_trace_fixed = true;
  GameObject* hidden = world.CreateObject("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Tracer>();
  auto* off = world.CreateObject("off")->AddComponent<Tracer>();
  off->set_enabled(false);
  world.CreateObject("on")->AddComponent<Tracer>();
  // Three frames make 0.05 s: two steps use 0.04 s and 0.01 s remains. The 0.02 s frame below
  // brings this to 0.03 s, which is again exactly one step.
  for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);  // two steps; 0.01 s left over
  hidden->SetActive(true);
  off->set_enabled(true);
  // Drops the create and enable entries of the late activation, so that only the frame's own order
  // is compared.
  Trace().clear();
  world.Frame(0.02f);  // one step
  EXPECT_EQ(Trace(), (std::vector<std::string>{"hidden.start", "off.start", "hidden.fixed", "off.fixed",
                                               "on.fixed", "hidden.update", "off.update", "on.update"}));
}

// A start hook that shows hidden objects and enables a component: what was
// made after it starts in the same walk, what was made before it at the
// next (stage 3), all in creation order and before the frame hooks.
TEST_F(WorldTest, WhatAStartHookShowsStartsInCreationOrder) {
  // Makes an object whose tracer has not even been created yet, so create and enable show up in
  // the trace at the moment a test activates it.
  auto hidden = [&](const char* name) {
    GameObject* o = world.CreateObject(name);
    o->SetActive(false);
    o->AddComponent<Tracer>();
    return o;
  };
  GameObject* early = hidden("early");
  GameObject* early2 = hidden("early2");
  auto* off = world.CreateObject("off")->AddComponent<Tracer>();
  off->set_enabled(false);
  auto* starter = world.CreateObject("starter")->AddComponent<Tracer>();
  GameObject* late = hidden("late");
  // Three of these targets are older than the starter and one is younger, which puts them on both
  // sides of the running start walk.
  starter->on_start = [&](Tracer&) {
    early->SetActive(true);
    early2->SetActive(true);
    off->set_enabled(true);
    late->SetActive(true);
  };
  Trace().clear();
  world.Frame();
  // The walk has already passed early, early2 and off when the starter shows them, so it goes on
  // to late and they start in the following walk. The entry off.create is absent because that hook
  // ran when the tracer was added.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"starter.start", "early.create", "early.enable",
                                               "early2.create", "early2.enable", "off.enable", "late.create",
                                               "late.enable", "late.start", "early.start", "early2.start",
                                               "off.start", "early.update", "early2.update", "off.update",
                                               "starter.update", "late.update"}));
}

TEST_F(WorldTest, DestructionRunsParentFirstAtEndOfFrame) {
  GameObject* parent = world.CreateObject("parent");
  auto* p = parent->AddComponent<Tracer>();
  GameObject* child = world.CreateObject("child", parent);
  child->AddComponent<Tracer>();
  GameObject* other = world.CreateObject("other");
  other->AddComponent<Tracer>();
  Ref<GameObject> child_ref = child;

  // The parent's destruction hook still sees its child and can destroy more.
  p->on_destroy = [&](Tracer& t) {
    EXPECT_EQ(t.game_object().children().size(), 1u);
    t.world().Destroy(other);
  };
  world.Frame();
  Trace().clear();
  // Destroy only records the request, so all three objects still get their update in the next
  // frame.
  world.Destroy(parent);
  EXPECT_TRUE(child_ref) << "still present until the end of the frame";
  world.Frame();
  // Each object finishes disable and destroy before the next one begins. The other object comes
  // last because its destruction was asked for only during parent.destroy.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"parent.update", "child.update", "other.update",
                                               "parent.disable", "parent.destroy", "child.disable",
                                               "child.destroy", "other.disable", "other.destroy"}));
  EXPECT_FALSE(child_ref);
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(WorldTest, DelayedDestructionAndTimedRoutinesFollowGameTime) {
  GameObject* o = world.CreateObject("o");
  auto* t = o->AddComponent<Tracer>();
  int fired = 0;
  t->Invoke(0.5f, [&] { ++fired; });
  world.Destroy(o, 1.0f);
  Ref<GameObject> ref = o;
  int frames = 0;
  // The limit of 100 frames makes a timer that never fires fail the test instead of hanging it.
  while (!fired && frames < 100) {
    world.Frame(0.1f);
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  while (ref && frames < 100) {
    world.Frame(0.1f);
    ++frames;
  }
  // The counter runs on from the first loop: 0.5 s is reached after 5 frames of 0.1 s and 1.0 s
  // after 10.
  EXPECT_EQ(frames, 10);
}

TEST_F(WorldTest, RoutinesOfADestroyedComponentNeverRun) {
  GameObject* o = world.CreateObject("o");
  int fired = 0;
  o->AddComponent<Tracer>()->Invoke(0.1f, [&] { ++fired; });
  world.Destroy(o);
  // The object lasts until the end of the first frame. The further frames give its pending routine
  // time to come due, which must not happen once its component is gone.
  for (int i = 0; i < 30; ++i) world.Frame();
  EXPECT_EQ(fired, 0);
}

TEST_F(WorldTest, SearchesFollowCreationAndHierarchyOrder) {
  GameObject* first = world.CreateObject("twin");
  first->set_tag("Player");
  GameObject* second = world.CreateObject("twin");
  second->set_tag("Player");
  EXPECT_EQ(world.Find("twin"), first);
  EXPECT_EQ(world.FindWithTag("Player"), first);
  first->SetActive(false);
  EXPECT_EQ(world.Find("twin"), second) << "inactive objects are not found";
  EXPECT_EQ(world.FindGameObjectsWithTag("Player"), std::vector<GameObject*>{second});

  // Hierarchy order: the object itself, then children depth-first.
  GameObject* root = world.CreateObject("root");
  GameObject* a = world.CreateObject("a", root);
  GameObject* a1 = world.CreateObject("a1", a);
  GameObject* b = world.CreateObject("b", root);
  // The tracer of b is added before that of a1, although a1 comes first in the hierarchy, so the
  // two expectations below show that the order of adding does not matter to them.
  auto* tb = b->AddComponent<Tracer>();
  auto* ta1 = a1->AddComponent<Tracer>();
  EXPECT_EQ(root->GetComponentInChildren<Tracer>(), ta1);
  EXPECT_EQ(root->GetComponentsInChildren<Tracer>(), (std::vector<Tracer*>{ta1, tb}));
  // Only a is switched off, yet a1 drops out of the search as well, since an object counts as
  // inactive when its parent is. Passing true brings it back.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Tracer>(), tb);
  EXPECT_EQ(root->GetComponentInChildren<Tracer>(true), ta1);
  EXPECT_EQ(world.FindObjectsOfType<Tracer>(), std::vector<Tracer*>{tb})
      << "creation order: b's tracer was added first";
}

TEST_F(WorldTest, ChildPositionFollowsParentAndScale) {
  GameObject* parent = world.CreateObject("p");
  parent->set_position({1, 2, 0});
  parent->set_local_scale({5, 5, 1});
  GameObject* child = world.CreateObject("c", parent);
  child->set_local_position({1, 0, 0});
  // The parent's scale applies to the local offset: 1 + 5 * 1 = 6. Setting the world position
  // inverts this, so (7 - 2) / 5 = 1 becomes the local y.
  EXPECT_EQ(child->position(), Vec3(6, 2, 0));
  child->set_position({1, 7, 0});
  EXPECT_EQ(child->local_position(), Vec3(0, 1, 0));
}

// A scene provider that builds scenes from code.
class CodeScenes : public SceneProvider {
 public:
  int SceneCount() const override { return 2; }
  int SceneIndex(const std::string& name) const override {
    // A result of -1 stands for a name outside the list, as "Nowhere" is in the test below.
    return name == "One" ? 0 : name == "Two" ? 1 : -1;
  }
  std::string SceneName(int index) const override { return index == 0 ? "One" : "Two"; }
  void BuildScene(World& world, int index) override {
    // A single traced object per scene is enough to see in the trace when a scene is built and
    // when it is torn down.
    world.CreateObject(index == 0 ? "one" : "two")->AddComponent<Tracer>();
  }
};

TEST_F(WorldTest, SceneLoadAtEndOfFrameKeepsSurvivors) {
  CodeScenes scenes;
  world.set_scene_provider(&scenes);
  world.LoadSceneNow(0);
  GameObject* keeper = world.CreateObject("keeper");
  GameObject* keeper_child = world.CreateObject("keeper_child", keeper);
  // Only the parent is marked, and its child survives the load with it.
  world.DontDestroyOnLoad(keeper);
  world.Frame();
  Trace().clear();

  world.LoadScene("Two");
  EXPECT_NE(world.Find("one"), nullptr) << "nothing changes before the end of the frame";
  world.Frame();
  EXPECT_EQ(world.scene_name(), "Two");
  EXPECT_EQ(world.Find("one"), nullptr);
  EXPECT_NE(world.Find("two"), nullptr);
  EXPECT_EQ(world.Find("keeper"), keeper);
  EXPECT_EQ(world.Find("keeper_child"), keeper_child);
  // The old scene is gone completely before the new one is built. The new object does not start
  // until the next frame, and the keepers carry no tracer, so they leave no entries.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"one.update", "one.disable", "one.destroy", "two.create",
                                               "two.enable"}));

  // An unknown name is reported during the call itself, without waiting for a frame.
  world.LoadScene("Nowhere");
  EXPECT_EQ(Log::Lines().back(), "Scene 'Nowhere' is not in the build list");
}

TEST_F(WorldTest, ReferenceToDestroyedComponentReadsEmpty) {
  GameObject* o = world.CreateObject("o");
  Ref<Tracer> t = o->AddComponent<Tracer>();
  Ref<GameObject> obj = o;
  world.Destroy(t.get());
  world.Frame();
  EXPECT_FALSE(t);
  EXPECT_TRUE(obj) << "destroying a component leaves its object";
  EXPECT_EQ(o->GetComponent<Tracer>(), nullptr);
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

TEST(WorldPostTest, WorkFromOtherThreadsRunsOnTheFrameLoopInOrder) {
  World world;
  std::vector<int> order;
  std::thread worker([&] {
    // The index is captured by value because the work runs long after the loop has ended.
    for (int i = 0; i < 100; ++i) world.Post([&order, i] { order.push_back(i); });
  });
  // Joining first makes sure all 100 items are queued, and the worker itself never touches the
  // vector, so reading it here is no data race.
  worker.join();
  EXPECT_TRUE(order.empty()) << "nothing runs before the next frame";
  world.Frame();
  // This has to stop the test on a wrong count, as the loop below would otherwise index past the
  // end.
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

}  // namespace
}  // namespace kestrin
