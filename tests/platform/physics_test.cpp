// Trigger contacts: begin / stay / end edges at fixed steps, ends on
// disable and destroy, exact overlap per shape pair, and the layer matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/physics/internal/physics_step.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

struct ContactLog {
  std::vector<std::string> events;
};

class Listener : public Component {
 public:
  ContactLog* log = nullptr;
  std::function<void(Listener&, TriggerArea&)> on_begin;

 protected:
  void Note(const char* what, TriggerArea& other) {
    log->events.push_back(game_object().name() + " " + what + " " + other.game_object().name());
  }
  void OnContactBegin(TriggerArea& other) override {
    Note("begin", other);
    if (on_begin) on_begin(*this, other);
  }
  void OnContactStay(TriggerArea& other) override { Note("stay", other); }
  void OnContactEnd(TriggerArea& other) override { Note("end", other); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  GameObject* Box(const std::string& name, Vec2 at, Vec2 size) {
    GameObject* o = world.CreateObject(name);
    o->set_position(at);
    o->AddComponent<BoxArea>()->size = size;
    o->AddComponent<Listener>()->log = &log;
    return o;
  }
  GameObject* Circle(const std::string& name, Vec2 at, float radius) {
    GameObject* o = world.CreateObject(name);
    o->set_position(at);
    o->AddComponent<CircleArea>()->radius = radius;
    o->AddComponent<Listener>()->log = &log;
    return o;
  }
  // Runs frames until exactly one more fixed step has happened.
  void Step() {
    const auto before = world.fixed_step_count();
    while (world.fixed_step_count() == before) world.Frame(0.02f);
  }
  World world;
  ContactLog log;
};

TEST_F(PhysicsTest, ShotCrossingTargetBeginsOnceStaysAndEndsOnce) {
  Box("target", {0, 0}, {1, 1});
  GameObject* shot = Box("shot", {0, -2}, {0.2f, 0.2f});
  for (int i = 0; i < 12; ++i) {
    shot->set_position({0, -2.0f + 0.4f * static_cast<float>(i)});
    Step();
  }
  auto count = [&](const std::string& e) { return std::count(log.events.begin(), log.events.end(), e); };
  EXPECT_EQ(count("target begin shot"), 1);
  EXPECT_EQ(count("shot begin target"), 1);
  EXPECT_EQ(count("target end shot"), 1);
  EXPECT_EQ(count("shot end target"), 1);
  EXPECT_GE(count("target stay shot"), 1);
  // Lower-id side first in every event pair.
  EXPECT_EQ(log.events.front(), "target begin shot");
}

TEST_F(PhysicsTest, OverlapIsExactForEveryShapePair) {
  struct Case {
    const char* what;
    bool circle_a, circle_b;
    Vec2 b_at;
    bool touching;
  };
  const Case cases[] = {
      {"boxes sharing an edge", false, false, {1.0f, 0}, true},
      {"boxes just apart", false, false, {1.01f, 0}, false},
      {"circles at radius sum", true, true, {1.0f, 0}, true},
      {"circles just apart", true, true, {1.01f, 0}, false},
      {"circle near box corner but outside", false, true, {0.9f, 0.9f}, false},
      {"circle on box side", false, true, {0.99f, 0}, true},
  };
  for (const Case& c : cases) {
    World w;
    ContactLog l;
    auto make = [&](const char* name, bool circle, Vec2 at) {
      GameObject* o = w.CreateObject(name);
      o->set_position(at);
      if (circle) o->AddComponent<CircleArea>()->radius = 0.5f;
      else o->AddComponent<BoxArea>()->size = {1, 1};
      o->AddComponent<Listener>()->log = &l;
    };
    make("a", c.circle_a, {0, 0});
    make("b", c.circle_b, c.b_at);
    w.Frame(0.02f);
    EXPECT_EQ(!l.events.empty(), c.touching) << c.what;
  }
}

TEST_F(PhysicsTest, DisablingAnAreaEndsItsContacts) {
  GameObject* a = Box("a", {0, 0}, {1, 1});
  Box("b", {0.5f, 0}, {1, 1});
  Step();
  log.events.clear();
  a->GetComponent<BoxArea>()->set_enabled(false);
  Step();
  EXPECT_EQ(log.events, (std::vector<std::string>{"a end b", "b end a"}));
  log.events.clear();
  Step();
  EXPECT_TRUE(log.events.empty());
  a->GetComponent<BoxArea>()->set_enabled(true);
  Step();
  EXPECT_EQ(log.events, (std::vector<std::string>{"a begin b", "b begin a"}));
}

// A deactivated object's area stops taking part; its enabled components
// still hear the ends (a disabled one does not), and so does the other side.
TEST_F(PhysicsTest, ContactEndsReachEnabledComponentsOnADeactivatedObject) {
  GameObject* a = Box("a", {0, 0}, {1, 1});
  auto* quiet = a->AddComponent<Listener>();
  quiet->log = &log;
  quiet->set_enabled(false);
  Box("b", {0.5f, 0}, {1, 1});
  Step();
  log.events.clear();
  a->SetActive(false);
  Step();
  EXPECT_EQ(log.events, (std::vector<std::string>{"a end b", "b end a"}));
}

TEST_F(PhysicsTest, BothSidesSeeEachOtherInTheFrameOfADestroyRequest) {
  GameObject* shot = Box("shot", {0, 0}, {1, 1});
  Box("target", {0.5f, 0}, {1, 1});
  Box("bystander", {0.2f, 0}, {1, 1});
  // The shot destroys itself on its first contact; the other contacts of the
  // same step are still reported, and the others hear the end at the end of
  // the frame.
  shot->GetComponent<Listener>()->on_begin = [](Listener& self, TriggerArea&) {
    self.world().Destroy(&self.game_object());
  };
  world.Frame(0.02f);
  const std::vector<std::string> expected = {
      "shot begin target",      "target begin shot",      "shot begin bystander", "bystander begin shot",
      "target begin bystander", "bystander begin target", "target end shot",      "bystander end shot"};
  EXPECT_EQ(log.events, expected);
  EXPECT_EQ(Physics::Of(world).contact_count(), 1u);
}

TEST_F(PhysicsTest, LayerMatrixFiltersPairs) {
  GameObject* a = Box("a", {0, 0}, {1, 1});
  GameObject* b = Box("b", {0, 0}, {1, 1});
  a->set_layer(3);
  b->set_layer(4);
  Physics::Of(world).SetLayerCollision(4, 3, false);
  Step();
  EXPECT_TRUE(log.events.empty());
  b->set_layer(3);
  Step();
  EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(PhysicsTest, AreasFollowOffsetAndScale) {
  GameObject* a = Circle("a", {0, 0}, 0.5f);
  a->GetComponent<CircleArea>()->offset = {2, 0};
  Box("b", {2.85f, 0}, {0.2f, 0.2f});
  Step();
  EXPECT_TRUE(log.events.empty()) << "the circle reaches 2.5, the box starts at 2.75";
  a->set_local_scale({2, 2, 1});
  Step();  // offset doubles to 4, radius to 1: covers 3..5
  EXPECT_TRUE(log.events.empty());
  a->set_local_scale({1.5f, 1.5f, 1});
  Step();  // centre 3, radius 0.75: covers 2.25..3.75
  EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(PhysicsTest, PairsStayApartWhenIdsNeedMoreThanThirtyTwoBits) {
  Box("p", {0, 0}, {1, 1});
  GameObject* q = Box("q", {10, 0}, {1, 1});
  // r's area gets q's area id plus 2^32: the two pairs with p differ only
  // above the low 32 bits.
  world.SkipIds((std::uint64_t{1} << 32) - 3);
  GameObject* r = Box("r", {0, 0}, {1, 1});
  ASSERT_EQ(r->GetComponent<BoxArea>()->id() - q->GetComponent<BoxArea>()->id(), std::uint64_t{1} << 32);
  Step();
  log.events.clear();
  // In one step r leaves p and q arrives: an end and a begin, never a stay.
  r->set_position({20, 0, 0});
  q->set_position({0, 0, 0});
  Step();
  std::sort(log.events.begin(), log.events.end());
  EXPECT_EQ(log.events, (std::vector<std::string>{"p begin q", "p end r", "q begin p", "r end p"}));
}

// Freeing an area created before others must leave the others' contacts as
// they were: kept pairs stay, and pairs that come later still begin in
// creation order among them.
TEST_F(PhysicsTest, FreeingAnEarlierAreaLeavesTheOthersContactsAsTheyWere) {
  GameObject* gone = Box("gone", {100, 0}, {1, 1});
  Box("mate", {100.5f, 0}, {1, 1});
  Box("b", {0, 0}, {1, 1});
  Box("c", {0.6f, 0}, {1, 1});
  GameObject* d = Box("d", {1.3f, 0}, {1, 1});
  Step();
  world.Destroy(gone);
  Step();  // gone is freed at the end of this frame
  EXPECT_EQ(log.events.back(), "mate end gone");
  log.events.clear();
  Step();
  EXPECT_EQ(log.events, (std::vector<std::string>{"b stay c", "c stay b", "c stay d", "d stay c"}));
  log.events.clear();
  d->set_position({0.9f, 0, 0});  // now d meets b too
  Box("e", {-0.5f, 0}, {0.5f, 0.5f});
  Step();
  EXPECT_EQ(log.events, (std::vector<std::string>{"b stay c", "c stay b", "b begin d", "d begin b",
                                                  "b begin e", "e begin b", "c stay d", "d stay c"}));
}

// The grid must find exactly the pairs that touch, each once, in creation
// order: a crowd of every size (points, shots, craft, one area covering the
// field), boxes whose edges just meet, and one area far off that stretches
// the grid's bounds.
TEST_F(PhysicsTest, EveryTouchingPairBeginsOnceInCreationOrder) {
  SeededRandom r(7);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 400; ++i) {
    const Vec2 at{r.Range(-5.0f, 5.0f), r.Range(-9.0f, 9.0f)};
    const std::string name = "o" + std::to_string(i);
    switch (i % 5) {
      case 0:
        objects.push_back(Box(name, at, {0.12f, 0.3f}));
        break;
      case 1:
        objects.push_back(Circle(name, at, 0.4f));
        break;
      case 2:
        objects.push_back(Box(name, at, {0.0f, 0.0f}));
        break;
      case 3:
        objects.push_back(Box(name, {std::round(at.x), at.y}, {1.0f, 0.5f}));
        break;
      default:
        objects.push_back(Circle(name, at, i % 50 == 4 ? 2.5f : 0.05f));
        break;
    }
  }
  objects.push_back(Box("field", {0, 0}, {10, 18}));
  objects.push_back(Circle("far", {4000, -3000}, 1));
  objects.push_back(Box("far mate", {4000.5f, -3000}, {1, 1}));
  world.Frame(0.02f);

  std::vector<std::string> expected;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (std::size_t j = i + 1; j < objects.size(); ++j) {
      const auto* a = objects[i]->GetComponent<TriggerArea>();
      const auto* b = objects[j]->GetComponent<TriggerArea>();
      if (!a->Overlaps(*b)) continue;
      expected.push_back(objects[i]->name() + " begin " + objects[j]->name());
      expected.push_back(objects[j]->name() + " begin " + objects[i]->name());
    }
  }
  EXPECT_GT(expected.size(), 800u);
  EXPECT_EQ(log.events, expected);
}

// The same in a crowd where layers keep some areas apart and some objects
// carry two areas that overlap each other: the grid pairs neither, and an
// object's two areas each report their own contacts, in the areas' order.
TEST_F(PhysicsTest, TheGridKeepsLayersAndAnObjectsOwnAreasApart) {
  SeededRandom r(11);
  std::vector<TriggerArea*> areas;  // creation order
  for (int i = 0; i < 360; ++i) {
    const Vec2 at{r.Range(-4.5f, 4.5f), r.Range(-8.0f, 8.0f)};
    const std::string name = "o" + std::to_string(i);
    GameObject* o = i % 3 ? Box(name, at, {0.12f, 0.3f}) : Circle(name, at, 0.4f);
    o->set_layer(i % 4);
    areas.push_back(o->GetComponent<TriggerArea>());
    if (i % 5 == 0) {
      auto* second = o->AddComponent<CircleArea>();
      second->radius = 0.3f;
      second->offset = {0.1f, 0.0f};
      areas.push_back(second);
    }
  }
  Physics& physics = Physics::Of(world);
  physics.SetLayerCollision(1, 2, false);
  physics.SetLayerCollision(3, 0, false);
  physics.SetLayerCollision(3, 1, false);
  world.Frame(0.02f);

  std::vector<std::string> expected;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    for (std::size_t j = i + 1; j < areas.size(); ++j) {
      GameObject& a = areas[i]->game_object();
      GameObject& b = areas[j]->game_object();
      if (&a == &b || !physics.LayersCollide(a.layer(), b.layer()) || !areas[i]->Overlaps(*areas[j]))
        continue;
      expected.push_back(a.name() + " begin " + b.name());
      expected.push_back(b.name() + " begin " + a.name());
    }
  }
  EXPECT_GT(expected.size(), 400u);
  EXPECT_EQ(log.events, expected);
}

// An object whose components take no stays is passed over; one that gains a
// listener in the middle of the step's reports hears the rest of them.
TEST_F(PhysicsTest, AComponentAddedDuringTheReportsHearsTheRestOfThem) {
  class Adder : public Component {
   public:
    GameObject* target = nullptr;
    ContactLog* log = nullptr;
    int stays = 0;

   protected:
    void OnContactStay(TriggerArea& other) override {
      if (&other.game_object() == target && ++stays == 2) {
        target->AddComponent<Listener>()->log = log;
      }
    }
  };
  GameObject* x = world.CreateObject("x");
  x->AddComponent<BoxArea>();
  GameObject* y = world.CreateObject("y");
  y->AddComponent<BoxArea>();  // nothing on y listens, yet
  Box("z", {0.5f, 0}, {1, 1});
  Adder* adder = x->AddComponent<Adder>();
  adder->target = y;
  adder->log = &log;
  Step();
  Step();  // y's area has shown that it takes no contact hooks
  log.events.clear();
  Step();  // x's second stay gives y a listener before y hears of x
  const std::vector<std::string> expected = {"y stay x", "z stay x", "y stay z", "z stay y"};
  EXPECT_EQ(log.events, expected);
}

}  // namespace
}  // namespace kestrin
