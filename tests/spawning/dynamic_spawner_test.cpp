// The spawners and the aggression: the aggression table and its clamp, the
// group sizes, the scatter of each role, the countdown (a long frame, the
// pause, a silenced list), the lists the table leaves open, and the
// placement of pinpoint objects.
#include "spawning/dynamic_spawner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/ai_utility.h"
#include "frontend/menu_controller.h"
#include "game_components.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/app/platform_components.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "spawning/aggression_controller.h"

namespace kestrin {
namespace {

using S = SpawnStruct;
using Type = DynamicSpawner::SpawnerType;

// Fixture for the spawner tests: a world with the real components, a few small templates, one
// aggression controller and one menu. Random values come from a script, so a test queues the draws
// it expects, runs frames of a chosen length and then looks at the clones left in the world.
class SpawnerTest : public ::testing::Test {
 protected:
  SpawnerTest() : content(registry) {
    RegisterPlatformComponents(registry);
    RegisterGameComponents(registry);
    world.set_content(&content);
    Log::SetEcho(false);
    Log::Clear();
    // The world takes ownership below; this raw pointer only queues values and holds good until a
    // test installs another source.
    random = new ScriptedRandom();
    world.set_random(std::unique_ptr<RandomSource>(random));
    AddTemplate(R"({"name": "Plain"})");
    for (const char* kind : {"pellun", "quarn", "skerrin"}) {
      AddTemplate(std::string(R"({"name": ")") + kind +
                  R"(", "components": {"ObjectIdentifier": {"enemy_type": ")" + kind + R"("}}})");
    }
    // Shares its kind with "pellun" but not its name, so the counts show which of the two
    // templates a lookup by kind picked.
    AddTemplate(R"({"name": "pellun_b", "components": {"ObjectIdentifier": {"enemy_type": "pellun"}}})");
    agc = world.CreateObject("Aggression")->AddComponent<AggressionController>();
    menu = world.CreateObject("Menu")->AddComponent<MenuController>();
  }
  // The log is shared by the whole process, so lines left here would reach the next test.
  ~SpawnerTest() override { Log::Clear(); }

  // A failed ASSERT returns from this helper only; the caller carries on.
  void AddTemplate(const std::string& json) {
    std::vector<std::string> errors;
    content.AddTemplateJson(json, "templates/test.json", errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
  }

  // A spawner at (1, 2) whose bank starts with a template without a kind and
  // holds two pellun templates, the first of which is "pellun".
  DynamicSpawner* MakeSpawner(Type type, std::vector<S::EnemyType> allowed, float interval = 1.0f,
                              float jitter = 0.0f) {
    // The first interval is drawn when construction finishes, not when the component is added. The
    // fields must therefore be filled in between, or the countdown would start from the defaults.
    world.BeginConstruction();
    GameObject* o = world.CreateObject("Spawner");
    o->set_position({1.0f, 2.0f, 0.0f});
    o->AddComponent<AIUtility>();
    auto* s = o->AddComponent<DynamicSpawner>();
    s->spawner_type = type;
    s->allowed_to_spawn = std::move(allowed);
    s->interval_between_spawn = interval;
    s->jitter = jitter;
    for (const char* name : {"Plain", "pellun", "quarn", "skerrin", "pellun_b"}) {
      s->enemy_prefab_banks.push_back(content.FindTemplate(name));
    }
    world.FinishConstruction({o});
    return s;
  }

  // Positions of the clones of one template, in the order of the world's object list. The whole
  // name is compared, so "pellun" does not also match "pellun_b(Clone)".
  std::vector<Vec3> Made(const std::string& name) const {
    std::vector<Vec3> found;
    for (const auto& o : world.objects()) {
      if (o->name() == name + "(Clone)") found.push_back(o->position());
    }
    return found;
  }
  int Count(const std::string& name) const { return static_cast<int>(Made(name).size()); }
  int CountAll() const {
    return Count("pellun") + Count("quarn") + Count("skerrin") + Count("pellun_b") + Count("Plain");
  }

  // The content refers to the registry and the world to the content. Members are destroyed in
  // reverse order, so keep the world declared after both.
  ComponentRegistry registry;
  Content content;
  World world;
  ScriptedRandom* random = nullptr;
  AggressionController* agc = nullptr;
  MenuController* menu = nullptr;
};

TEST_F(SpawnerTest, AggressionTableHoldsEightRowsOfSeven) {
  DynamicSpawner* s = MakeSpawner(Type::dynamic, {});
  // One column for each aggression level from 0 to 6; the value's upper limit of 6.8 still gives
  // level 6, the last column.
  const std::map<S::EnemyType, std::vector<int>> expected = {
      {S::pellun, {3, 4, 5, 6, 7, 7, 7}}, {S::vessik, {1, 1, 2, 2, 3, 3, 3}},
      {S::dravin, {1, 1, 2, 2, 3, 3, 3}}, {S::nibbet, {1, 1, 2, 2, 3, 4, 5}},
      {S::orbel, {1, 1, 1, 2, 2, 2, 3}},  {S::hesk_orbel, {1, 1, 1, 1, 2, 2, 2}},
      {S::quarn, {1, 1, 2, 2, 3, 3, 5}},  {S::plennet, {1, 2, 2, 3, 3, 3, 3}},
  };
  EXPECT_EQ(s->agt, expected);
  EXPECT_FALSE(DynamicSpawner::GroupSize(S::skerrin, 0).has_value());
  EXPECT_FALSE(DynamicSpawner::GroupSize(S::clear, 0).has_value());
}

TEST_F(SpawnerTest, AggressionIsClampedAndLogged) {
  struct Case {
    std::vector<float> changes;
    float value;
    int level;
    std::vector<std::string> lines;
  };
  // The level is the value cut down to a whole number, so 0.99 is still 0. The log shows the
  // change asked for, not the one applied: 6 + 2.5 stops at 6.8, yet the line says 2.5.
  const Case cases[] = {
      {{1.0f, 0.5f}, 1.5f, 1, {"Aggression = 1 (1)", "Aggression = 1.5 (0.5)"}},
      {{6.0f, 2.5f}, 6.8f, 6, {"Aggression = 6 (6)", "Aggression = 6.8 (2.5)"}},
      {{0.5f, -1.0f}, 0.0f, 0, {"Aggression = 0.5 (0.5)", "Aggression = 0 (-1)"}},
      {{0.99f}, 0.99f, 0, {"Aggression = 0.99 (0.99)"}},
  };
  for (const Case& c : cases) {
    Log::Clear();
    GameObject* o = world.CreateObject("A");
    auto* controller = o->AddComponent<AggressionController>();
    for (float x : c.changes) controller->AdjustAggression(x);
    EXPECT_FLOAT_EQ(controller->aggression_value(), c.value);
    EXPECT_EQ(controller->Aggression(), c.level);
    EXPECT_EQ(Log::Lines(), c.lines);
  }
}

TEST_F(SpawnerTest, GroupSizeFollowsTheAggression) {
  struct Case {
    float aggression;
    S::EnemyType kind;
    const char* name;
    int copies;
  };
  // The copies come from the table's column for the level: 2.5 gives level 2, and pellun's third
  // entry is 5.
  const Case cases[] = {
      {0.0f, S::pellun, "pellun", 3}, {6.8f, S::pellun, "pellun", 7},
      {0.0f, S::quarn, "quarn", 1},   {6.8f, S::quarn, "quarn", 5},
      {2.5f, S::pellun, "pellun", 5}, {6.8f, S::skerrin, "skerrin", 1},  // no row: one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.aggression));
    // The controller is shared by all rounds; this drives it to its floor of 0, so the next call
    // sets the exact value.
    agc->AdjustAggression(-10.0f);
    agc->AdjustAggression(c.aggression);
    DynamicSpawner* s = MakeSpawner(Type::dynamic, {c.kind});
    const int before = Count(c.name);
    world.Frame(1.5f);
    EXPECT_EQ(Count(c.name) - before, c.copies);
    world.Destroy(&s->game_object());
    world.Frame(0.0f);
  }
}

TEST_F(SpawnerTest, EachRoleScattersItsGroupAroundTheSpawner) {
  struct Case {
    Type type;
    std::vector<double> draws;  // after the kind's index
    std::vector<Vec3> positions;
  };
  // Three pelluns at aggression 0. The top role draws one offset per copy and moves x only: 1 +
  // 4.5 = 5.5, with y left at 2. The other two draw x and then y for each copy: 0.5 and -1 give
  // (1.5, 1).
  const Case cases[] = {
      {Type::static_top, {4.5, -5.0, 0.25}, {{5.5f, 2.0f, 0.0f}, {-4.0f, 2.0f, 0.0f}, {1.25f, 2.0f, 0.0f}}},
      {Type::dynamic,
       {0.5, -1.0, 1.0, 0.25, -0.75, 0.5},
       {{1.5f, 1.0f, 0.0f}, {2.0f, 2.25f, 0.0f}, {0.25f, 2.5f, 0.0f}}},
      {Type::static_bottom,
       {-1.0, 1.0, 0.0, 0.0, 1.0, -1.0},
       {{0.0f, 3.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {2.0f, 1.0f, 0.0f}}},
  };
  for (const Case& c : cases) {
    DynamicSpawner* s = MakeSpawner(c.type, {S::pellun});
    // Queued after MakeSpawner, which takes a jitter draw of its own for the first interval and
    // would use up the kind's index.
    random->Push(0);  // the kind's index
    for (double d : c.draws) random->Push(d);
    random->Push(0);  // the next interval's jitter
    world.Frame(1.5f);
    EXPECT_EQ(Made("pellun"), c.positions) << static_cast<int>(c.type);
    // Nothing left over: the role took no fewer draws than listed.
    EXPECT_EQ(random->remaining(), 0u);
    // The next case compares every pellun in the world, so this group has to go first. The loop
    // relies on Destroy leaving the object list unchanged while it is being walked.
    for (const auto& o : world.objects()) {
      if (o->name() == "pellun(Clone)") world.Destroy(o.get());
    }
    world.Destroy(&s->game_object());
    world.Frame(0.0f);
  }
}

TEST_F(SpawnerTest, CountdownAttemptsOncePerExpiryAndStandsStillInThePause) {
  random->Push(0.25);  // the first interval's jitter: 1 + 0.25
  DynamicSpawner* s = MakeSpawner(Type::dynamic, {S::quarn}, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(s->time_left(), 1.25f);
  std::vector<int> attempts;
  // The sixth frame takes the countdown to -0.25 and re-arms it to a full 1, so four frames reach
  // 0 and the eleventh attempts. Carrying the -0.25 over would bring that attempt to frame 10.
  // Steps of 0.25 are exact in binary, which keeps the comparison with 0 reliable.
  for (int frame = 1; frame <= 11; ++frame) {
    if (frame == 6) random->Push(0);  // index
    if (frame == 6) random->Push(0);  // offsets of the one quarn
    if (frame == 6) random->Push(0);
    if (frame == 6) random->Push(0);  // next jitter: 1
    const int before = Count("quarn");
    world.Frame(0.25f);
    if (Count("quarn") > before) attempts.push_back(frame);
  }
  // 1.25 reaches 0 after five frames (not below it); the sixth attempts.
  EXPECT_EQ(attempts, (std::vector<int>{6, 11}));

  // A frame longer than the interval: one attempt, the overshoot dropped.
  random->Push(0);
  random->Push(0);
  random->Push(0);
  random->Push(0);
  const int before = Count("quarn");
  while (s->time_left() > 0.25f) world.Frame(0.25f);
  // With at most 0.25 left, this frame spans several intervals, yet they are not made up for.
  world.Frame(3.5f);
  EXPECT_EQ(Count("quarn") - before, 1);
  EXPECT_FLOAT_EQ(s->time_left(), 1.0f);

  // Paused: the countdown stands.
  menu->game_is_paused = true;
  const float left = s->time_left();
  // Five seconds in all, enough for several attempts if the countdown ran.
  for (int i = 0; i < 20; ++i) world.Frame(0.25f);
  EXPECT_EQ(s->time_left(), left);
  EXPECT_EQ(Count("quarn") - before, 1);
}

TEST_F(SpawnerTest, SilentListsStillRearm) {
  DynamicSpawner* pinpoint = MakeSpawner(Type::pinpoint, {S::pellun});
  DynamicSpawner* cleared = MakeSpawner(Type::static_top, {S::clear});
  DynamicSpawner* empty = MakeSpawner(Type::static_bottom, {});
  // Each frame outlasts the interval of 1, so the cleared and the empty list come due every time.
  for (int i = 0; i < 10; ++i) world.Frame(1.5f);
  EXPECT_EQ(CountAll(), 0);
  EXPECT_FLOAT_EQ(pinpoint->time_left(), 1.0f);  // never counts down
  EXPECT_FLOAT_EQ(cleared->time_left(), 1.0f);   // re-armed after each attempt
  EXPECT_FLOAT_EQ(empty->time_left(), 1.0f);
}

TEST_F(SpawnerTest, ListsTheTableLeavesOpen) {
  struct Case {
    std::vector<S::EnemyType> allowed;
    double index;
    const char* made;
    int copies;
    const char* why;
  };
  // The index picks from the allowed list, not from the bank. Vessik has a row in the table, so
  // there it is the missing template alone that prevents a spawn.
  const Case cases[] = {
      {{S::clear, S::pellun}, 0, "pellun", 0, "clear drawn among other kinds: nothing"},
      {{S::clear, S::pellun}, 1, "pellun", 3, "the other kind drawn"},
      {{S::skerrin}, 0, "skerrin", 1, "no aggression row: one copy"},
      {{S::vessik}, 0, "pellun", 0, "no template of the kind: nothing"},
      {{S::pellun}, 0, "pellun", 3, "the bank's first template of the kind wins"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DynamicSpawner* s = MakeSpawner(Type::dynamic, c.allowed);
    random->Push(c.index);
    // Clones of earlier cases stay in the world, so only the differences count.
    const int before = CountAll();
    const int made_before = Count(c.made);
    world.Frame(1.5f);
    EXPECT_EQ(Count(c.made) - made_before, c.copies);
    // The total grows by the same number, so no other template was spawned alongside.
    EXPECT_EQ(CountAll() - before, c.copies);
    EXPECT_FLOAT_EQ(s->time_left(), 1.0f);
    world.Destroy(&s->game_object());
    world.Frame(0.0f);
  }
  EXPECT_EQ(Count("pellun_b"), 0);  // the template without a kind is never chosen either
  EXPECT_EQ(Count("Plain"), 0);
}

// Drawn by a seeded source (a script would hand out any index whatever
// range is asked for), every kind of a line comes up, the last one too.
TEST_F(SpawnerTest, ASeededSpawnerDrawsEveryKindItsLineLists) {
  world.set_random(std::make_unique<SeededRandom>(3));
  // The world has replaced the scripted source, so the old pointer must not be used again.
  random = nullptr;
  MakeSpawner(Type::static_top, {S::skerrin, S::pellun, S::quarn});
  // One attempt per frame gives sixty draws among three kinds, and the fixed seed makes them
  // repeatable.
  for (int i = 0; i < 60; ++i) world.Frame(1.5f);
  EXPECT_GT(Count("skerrin"), 0);
  EXPECT_GT(Count("pellun"), 0);
  EXPECT_GT(Count("quarn"), 0);
}

TEST_F(SpawnerTest, PlaceEnemyPutsOneObjectAsThePropertySays) {
  DynamicSpawner* s = MakeSpawner(Type::pinpoint, {});
  // Only randomize_x draws: 1 - 3.5 = -2.5, and the 2 passed in plays no part. The others add
  // their argument to the spawner's x, 1 + 2 = 3 and 1 - 1.25 = -0.25; from_below also starts 24
  // units lower, at 2 - 24 = -22.
  random->Push(-3.5);
  s->PlaceEnemy(S::quarn, 2.0f, PinpointProperty::randomize_x);
  s->PlaceEnemy(S::quarn, 2.0f, PinpointProperty::from_below);
  s->PlaceEnemy(S::quarn, -1.25f, PinpointProperty::clear);
  s->PlaceEnemy(S::vessik, 0.0f, PinpointProperty::clear);  // no template: nothing
  EXPECT_EQ(Made("quarn"),
            (std::vector<Vec3>{{-2.5f, 2.0f, 0.0f}, {3.0f, -22.0f, 0.0f}, {-0.25f, 2.0f, 0.0f}}));
  EXPECT_EQ(CountAll(), 3);
}

}  // namespace
}  // namespace kestrin
