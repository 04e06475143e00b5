// The shipped air enemies in the shipped game scene: the dynamic spawner
// brings in a group of one kind, the kind fires at the craft, and a shot
// that reaches the craft costs one life. The rest of the level is kept
// quiet (spawners and map stopped, the level's first objects removed) and
// the craft's gun is silenced so that the enemies live long enough to fire.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/object_identifier.h"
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

class FlyerFiresAtTheCraftTest : public ::testing::TestWithParam<Kind> {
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

  test_support::ShippedContent shipped;
  fs::path scratch;
  std::unique_ptr<World> world;
};

TEST_P(FlyerFiresAtTheCraftTest, ItsShotReachesTheCraftAndCostsALife) {
  const Kind kind = GetParam();
  for (int i = 0; i < 200; ++i) world->Frame(1.0f / 60.0f);
  PlayerController* craft = world->FindObjectOfType<PlayerController>();
  ASSERT_NE(craft, nullptr);
  ASSERT_EQ(craft->player_state, PlayerController::PlayerState::in_game);
  craft->gatling_reload_time = 1e9f;
  // Off the spawner's column, so that the group has to come in to find it.
  craft->set_position({2.5f, craft->position().y, craft->position().z});
  for (DynamicSpawner* s : world->FindObjectsOfType<DynamicSpawner>()) s->set_enabled(false);
  world->FindObjectOfType<MapScroller>()->set_enabled(false);
  for (ObjectIdentifier* o : world->FindObjectsOfType<ObjectIdentifier>()) world->Destroy(&o->game_object());
  for (const Ref<GameObject>& shot : Named("GunShot(Clone)")) world->Destroy(shot.get());
  world->Frame(1.0f / 60.0f);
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

INSTANTIATE_TEST_SUITE_P(Kinds, FlyerFiresAtTheCraftTest,
                         ::testing::Values(Kind{"pellun", "Pellun(Clone)"}, Kind{"vessik", "Vessik(Clone)"},
                                           Kind{"quarn", "Quarn(Clone)"}),
                         [](const auto& info) { return std::string(info.param.keyword); });

}  // namespace
}  // namespace kestrin
