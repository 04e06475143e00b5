// The shipped enemy shot against the shipped craft, in the game scene: a
// shot that reaches the craft costs exactly one life, also when two reach it
// in the same step (shots alone, or shots and an enemy flying into it), and
// the craft comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "flow/life_controller.h"
#include "platform/content/content.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "player/player_controller.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

class EnemyShotGameTest : public ::testing::TestWithParam<int> {
 protected:
  EnemyShotGameTest() {
    Log::Clear();
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    store_file = fs::temp_directory_path() / ("kestrin_enemy_shot_" + std::to_string(GetParam()) + "_" +
                                              std::to_string(::getpid()) + ".json");
    fs::remove(store_file);
    world.set_store(std::make_unique<KeyValueStore>(store_file));
    world.set_content(&shipped.content);
    world.set_scene_provider(&shipped.content);
    world.LoadSceneNow(shipped.content.SceneIndex("Game"));
  }
  ~EnemyShotGameTest() override {
    Log::Clear();
    fs::remove(store_file);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& o : world.objects()) n += o->name() == name && !o->destroy_requested() ? 1 : 0;
    return n;
  }

  test_support::ShippedContent shipped;
  World world;
  fs::path store_file;
};

TEST_P(EnemyShotGameTest, ShotsReachingTheCraftCostOneLife) {
  Steps(200);  // the craft is in play, out of its invincibility
  PlayerController* craft = world.FindObjectOfType<PlayerController>();
  ASSERT_NE(craft, nullptr);
  ASSERT_EQ(craft->player_state, PlayerController::PlayerState::in_game);
  auto* lives = world.Find("LifeTrackerP1")->GetComponent<LifeController>();
  ASSERT_EQ(lives->life_count, 3);
  Ref<GameObject> craft_ref = &craft->game_object();

  // The shots aim themselves at the craft and arrive together.
  const Vec3 at = craft->position();
  for (int i = 0; i < GetParam(); ++i) {
    ASSERT_NE(
        shipped.content.Instantiate(world, "EnemyShot", at + Vec3{0.3f * static_cast<float>(i), 2.0f, 0.0f}),
        nullptr);
  }
  Steps(60);
  EXPECT_FALSE(craft_ref);
  EXPECT_EQ(lives->life_count, 2);
  EXPECT_EQ(Count("EnemyShot(Clone)"), 0) << "the shot that killed the craft is gone";
  EXPECT_EQ(Count("LifeIcon(Clone)"), 2);

  Steps(180);  // respawn delay of 2 s
  EXPECT_EQ(Count("Player1(Clone)"), 1);
  EXPECT_EQ(lives->life_count, 2);
}

// The shot's hit and the enemy's ram are two paths to one death: whichever
// reaches the craft first, the other finds it already dead.
TEST_P(EnemyShotGameTest, ShotsAndAnEnemyReachingTheCraftTogetherCostOneLife) {
  Steps(200);
  PlayerController* craft = world.FindObjectOfType<PlayerController>();
  ASSERT_NE(craft, nullptr);
  ASSERT_EQ(craft->player_state, PlayerController::PlayerState::in_game);
  auto* lives = world.Find("LifeTrackerP1")->GetComponent<LifeController>();
  ASSERT_EQ(lives->life_count, 3);
  Ref<GameObject> craft_ref = &craft->game_object();

  const Vec3 at = craft->position();
  ASSERT_NE(shipped.content.Instantiate(world, "Pellun", at), nullptr);
  for (int i = 0; i < GetParam(); ++i) {
    ASSERT_NE(
        shipped.content.Instantiate(world, "EnemyShot", at + Vec3{0.1f * static_cast<float>(i), 0.0f, 0.0f}),
        nullptr);
  }
  Steps(2);
  EXPECT_FALSE(craft_ref);
  Steps(60);
  EXPECT_EQ(lives->life_count, 2);
  EXPECT_EQ(Count("LifeIcon(Clone)"), 2);
  Steps(180);
  EXPECT_EQ(Count("Player1(Clone)"), 1);
  EXPECT_EQ(lives->life_count, 2);
}

INSTANTIATE_TEST_SUITE_P(OneOrTwoShots, EnemyShotGameTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace kestrin
