// The shipped enemies in the shipped game scene.
//  - Air kinds: the dynamic spawner brings in a group of one kind, the kind
//    fires at the craft, and a shot that reaches the craft costs one life.
//    The rest of the level is kept quiet (spawners and map stopped, the
//    level's first objects removed) and the craft's gun is silenced so that
//    the enemies live long enough to fire.
//  - The hullock, placed as the level places it, dodges the craft's bomb
//    markers and falls to a burst, scoring for the player.
//  - Two minutes of the level as shipped show all four kinds and their shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/object_identifier.h"
#include "enemies/hullock_ai.h"
#include "flow/score_adder.h"
#include "flow/score_controller.h"
#include "flow/life_controller.h"
#include "level/map_scroller.h"
#include "platform/core/world.h"
#include "player/player_controller.h"
#include "spawning/dynamic_spawner.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

struct Kind {
  const char* keyword;
  const char* clone;  // the object name of a spawned copy
};

class ShippedEnemiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = test_support::MakeScratch("kestrin_flyers");
    world = test_support::StartGameScene(shipped.content, scratch / "store.json");
  }
  void TearDown() override { fs::remove_all(scratch); }

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& o : world->objects()) n += o->name() == name && !o->destroy_requested() ? 1 : 0;
    return n;
  }
  std::vector<Ref<GameObject>> Named(const std::string& name) const {
    std::vector<Ref<GameObject>> found;
    for (const auto& o : world->objects()) {
      if (o->name() == name && !o->destroy_requested()) found.emplace_back(o.get());
    }
    return found;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
  }
  // The craft in play at `x` (off the spawner's column, so that enemies
  // have to come in to find it); the spawners and the map stopped, the
  // level's objects and the craft's shots in flight removed.
  PlayerController* QuietLevelWithCraftAt(float x) {
    Steps(200);
    PlayerController* craft = world->FindObjectOfType<PlayerController>();
    if (!craft || craft->player_state != PlayerController::PlayerState::in_game) return nullptr;
    craft->set_position({x, craft->position().y, craft->position().z});
    for (DynamicSpawner* s : world->FindObjectsOfType<DynamicSpawner>()) s->set_enabled(false);
    world->FindObjectOfType<MapScroller>()->set_enabled(false);
    for (ObjectIdentifier* o : world->FindObjectsOfType<ObjectIdentifier>())
      world->Destroy(&o->game_object());
    for (const Ref<GameObject>& shot : Named("GunShot(Clone)")) world->Destroy(shot.get());
    Steps(1);
    return craft;
  }

  test_support::ShippedContent shipped;
  fs::path scratch;
  std::unique_ptr<World> world;
};

class FlyerFiresAtTheCraftTest : public ShippedEnemiesTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(FlyerFiresAtTheCraftTest, ItsShotReachesTheCraftAndCostsALife) {
  const Kind kind = GetParam();
  PlayerController* craft = QuietLevelWithCraftAt(2.5f);
  ASSERT_NE(craft, nullptr);
  craft->gatling_reload_time = 1e9f;
  auto* lives = world->Find("LifeTrackerP1")->GetComponent<LifeController>();
  ASSERT_EQ(lives->life_count, 3);

  auto* spawner = world->Find("DynamicSpawner")->GetComponent<DynamicSpawner>();
  spawner->allowed_to_spawn = {*EnemyTypeFromKeyword(kind.keyword)};
  spawner->SelectEnemyToSpawn();
  const int group = Count(kind.clone);
  ASSERT_GE(group, 1);

  Ref<GameObject> craft_object = &craft->game_object();
  const Vec3 craft_at = craft->position();
  int shots_seen = 0;
  int frame = 0;
  for (; frame < 1200 && craft_object; ++frame) {
    const std::vector<Ref<GameObject>> shots = Named("EnemyShot(Clone)");
    shots_seen = std::max(shots_seen, static_cast<int>(shots.size()));
    const int enemies = Count(kind.clone);
    world->Frame(1.0f / 60.0f);
    if (craft_object) continue;
    // The frame the craft died: a shot next to it went with it, and no
    // enemy of the group rammed it.
    int hits = 0;
    for (const Ref<GameObject>& s : shots) hits += !s ? 1 : 0;
    EXPECT_GE(hits, 1) << kind.keyword;
    EXPECT_EQ(Count(kind.clone), enemies) << kind.keyword << ": rammed, not shot";
  }
  RecordProperty("frames_to_the_hit", frame);
  ASSERT_FALSE(craft_object) << kind.keyword << " never hit the craft at " << craft_at.x << ", "
                             << craft_at.y;
  EXPECT_GE(shots_seen, 1);
  EXPECT_EQ(lives->life_count, 2);
  EXPECT_EQ(Count("LifeIcon(Clone)"), 2);
}

TEST_F(ShippedEnemiesTest, HullockDodgesBombMarkersAndFallsToABurst) {
  PlayerController* craft = QuietLevelWithCraftAt(1.5f);
  ASSERT_NE(craft, nullptr);
  auto* score = world->Find("ScoreControllerP1")->GetComponent<ScoreController>();
  const int score_before = score->score;
  world->Find("PinpointSpawner")
      ->GetComponent<DynamicSpawner>()
      ->PlaceEnemy(SpawnStruct::hullock, 1.5f, PinpointProperty::clear);
  ASSERT_EQ(Count("Hullock(Clone)"), 1);
  Ref<GameObject> hullock = Named("Hullock(Clone)")[0];
  const int points = hullock->GetComponent<ScoreAdder>()->score;
  ASSERT_GT(points, 0);
  bool dodged = false;
  Vec3 last_at;
  int frame = 0;
  for (; frame < 3000 && hullock; ++frame) {
    last_at = hullock->position();
    const auto state = hullock->GetComponent<HullockAI>()->ai_state;
    dodged |= state == HullockAI::AIState::avoidance_upwards || state == HullockAI::AIState::delayed;
    Steps(1);
  }
  ASSERT_FALSE(hullock) << "still driving at " << last_at.x << ", " << last_at.y;
  EXPECT_TRUE(dodged) << "it turned back from a marker at least once";
  EXPECT_EQ(score->score, score_before + points);
  EXPECT_EQ(Count("Crater(Clone)"), 1);
}

TEST_F(ShippedEnemiesTest, TwoMinutesOfTheLevelShowAllFourKindsAndTheirShots) {
  // Invincible, so that the whole two minutes are played with one craft.
  Steps(200);
  world->input().BeginFrame();
  world->input().Press(Key::LeftShift);
  Steps(1);
  world->input().BeginFrame();
  world->input().Press(Key::I);
  Steps(1);
  world->input().Release(Key::I);
  world->input().Release(Key::LeftShift);
  Ref<GameObject> craft = &world->FindObjectOfType<PlayerController>()->game_object();
  const std::vector<std::string> kinds = {"Pellun(Clone)", "Vessik(Clone)", "Quarn(Clone)", "Hullock(Clone)"};
  std::vector<int> first_seen(kinds.size(), 0);
  int shots_in_view = 0;
  auto in_view = [](const GameObject& o) {
    return o.position().x > -4.5f && o.position().x < 4.5f && o.position().y > -8.0f && o.position().y < 8.0f;
  };
  for (int frame = 202; frame < 120 * 60; ++frame) {
    world->input().BeginFrame();
    Steps(1);
    for (const auto& o : world->objects()) {
      if (o->destroy_requested() || !in_view(*o)) continue;
      for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (!first_seen[k] && o->name() == kinds[k]) first_seen[k] = frame;
      }
      shots_in_view += o->name() == "EnemyShot(Clone)" ? 1 : 0;
    }
  }
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    EXPECT_GT(first_seen[k], 0) << kinds[k];
    RecordProperty(kinds[k], first_seen[k]);
  }
  EXPECT_GT(shots_in_view, 0);
  EXPECT_TRUE(craft) << "the invincible craft played the whole two minutes";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlyerFiresAtTheCraftTest,
                         ::testing::Values(Kind{"pellun", "Pellun(Clone)"}, Kind{"vessik", "Vessik(Clone)"},
                                           Kind{"quarn", "Quarn(Clone)"}),
                         [](const auto& info) { return std::string(info.param.keyword); });

}  // namespace
}  // namespace kestrin
