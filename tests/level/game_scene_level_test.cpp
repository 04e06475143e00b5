// The shipped game scene with its level: the map scrolls, the segment and
// area lines are logged, the spawners draw from the level texts, and a game
// that scores leaves its high score for the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "flow/life_controller.h"
#include "flow/score_controller.h"
#include "level/map_scroller.h"
#include "platform/content/content.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "platform/core/world.h"
#include "support/shipped_game.h"
#include "player/player_controller.h"
#include "spawning/dynamic_spawner.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using S = SpawnStruct;

class GameSceneLevelTest : public ::testing::Test {
 protected:
  GameSceneLevelTest() {
    Log::Clear();
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    store_file =
        fs::temp_directory_path() /
        ("kestrin_level_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(::getpid()) + ".json");
    fs::remove(store_file);
  }
  ~GameSceneLevelTest() override {
    Log::Clear();
    fs::remove(store_file);
  }

  std::unique_ptr<World> StartGame() { return test_support::StartGameScene(content, store_file); }

  test_support::ShippedContent shipped;
  const Content& content = shipped.content;
  fs::path store_file;
};

TEST_F(GameSceneLevelTest, MapScrollsAndSpawnersDrawFromTheLevelTexts) {
  std::unique_ptr<World> world = StartGame();
  MapScroller* scroller = world->FindObjectOfType<MapScroller>();
  ASSERT_NE(scroller, nullptr);
  ASSERT_NE(scroller->pinpoint_spawner.get(), nullptr);
  DynamicSpawner* dynamic = world->Find("DynamicSpawner")->GetComponent<DynamicSpawner>();

  std::set<std::string> seen;
  std::vector<S::EnemyType> dynamic_list_at_40;
  for (int frame = 1; frame <= 8300; ++frame) {
    world->Frame(1.0f / 60.0f);
    if (frame == 4000) dynamic_list_at_40 = dynamic->allowed_to_spawn;
    for (const auto& o : world->objects()) {
      if (o->name().ends_with("(Clone)")) seen.insert(o->name());
    }
  }
  // 83 units at 0.01 per frame, through area 1 into area 2.
  EXPECT_NEAR(scroller->position().y, -83.0f, 0.05f);
  EXPECT_EQ(scroller->current_area, 2);
  const auto& log = Log::Lines();
  auto logged = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(logged("1: 1"));
  EXPECT_TRUE(logged("1: 80"));
  EXPECT_TRUE(logged("next area: 2"));
  EXPECT_TRUE(logged("2: -1"));
  EXPECT_TRUE(logged("2: 0"));

  // Area 1 of the dynamic text: pellun from segment 5, pellun and vessik
  // from 30, and the groups that came of it; the pinpoint entries of area 1.
  EXPECT_EQ(dynamic_list_at_40, (std::vector<S::EnemyType>{S::pellun, S::vessik}));
  EXPECT_TRUE(seen.count("Pellun(Clone)"));
  EXPECT_TRUE(seen.count("Plennet(Clone)")) << "static top, segment 40";
  EXPECT_TRUE(seen.count("Brumel(Clone)")) << "pinpoint at 20";
  EXPECT_TRUE(seen.count("Wyrrin(Clone)")) << "pinpoint at 35";

  // The map pictures: area 1's on the second renderer, area 2's on the first.
  const auto renderers = world->Find("MapScroller")->GetComponentsInChildren<SpriteRenderer>();
  ASSERT_EQ(renderers.size(), 2u);
  ASSERT_NE(renderers[0]->sprite, nullptr);
  EXPECT_EQ(renderers[0]->sprite->name, "map2");
  EXPECT_EQ(renderers[1]->sprite->name, "map1");
}

// Scores only come in tens, and the first threshold must be passed, not
// reached: the scene sets it at 595 so that the first bonus life comes at
// 600, and the later ones at 1100, 1600, ...
TEST_F(GameSceneLevelTest, BonusLivesComeAt600And1100And1600) {
  std::unique_ptr<World> world = StartGame();
  world->Frame(1.0f / 60.0f);
  ScoreController* score = world->Find("ScoreControllerP1")->GetComponent<ScoreController>();
  LifeController* lives = world->Find("LifeTrackerP1")->GetComponent<LifeController>();
  ASSERT_EQ(lives->life_count, 3);
  struct Step {
    int add;
    int lives_before;  // set before the addition (-1: as it is)
    int lives_after;
    const char* why;
  };
  const Step steps[] = {
      {590, -1, 3, "590"},
      {10, -1, 4, "600 is the first bonus"},
      {490, -1, 4, "1090"},
      {10, -1, 5, "1100 is the second"},
      {490, 3, 3, "1590"},
      {10, -1, 4, "1600 is the third"},
      {500, -1, 5, "2100 is the fourth"},
  };
  for (const Step& s : steps) {
    if (s.lives_before >= 0) lives->life_count = s.lives_before;
    score->Add(s.add);
    EXPECT_EQ(lives->life_count, s.lives_after) << s.why;
  }
}

TEST_F(GameSceneLevelTest, AGameThatScoresShowsItsHighScoreInTheNext) {
  {
    std::unique_ptr<World> world = StartGame();
    world->Frame(1.0f / 60.0f);
    TextLabel* label = world->Find("HighScoreLabel")->GetComponent<TextLabel>();
    EXPECT_FALSE(label->enabled());
    world->FindObjectOfType<ScoreController>()->Add(1234);
    // The craft goes down with all its lives.
    LifeController* lives = world->Find("LifeTrackerP1")->GetComponent<LifeController>();
    while (lives->life_count > 0) {
      for (PlayerController* craft : world->FindObjectsOfType<PlayerController>()) {
        world->Destroy(&craft->game_object());
      }
      lives->PlayerIsDead();
      for (int i = 0; i < 600 && !world->FindObjectOfType<PlayerController>(); ++i) {
        world->Frame(1.0f / 60.0f);
      }
    }
    for (int i = 0; i < 60; ++i) world->Frame(1.0f / 60.0f);
    EXPECT_EQ(world->store().GetInt("highscore"), 1234);
  }
  std::unique_ptr<World> next = StartGame();
  next->Frame(1.0f / 60.0f);
  TextLabel* label = next->Find("HighScoreLabel")->GetComponent<TextLabel>();
  EXPECT_TRUE(label->enabled());
  EXPECT_EQ(label->text, "highscore\n\n1234");
}

}  // namespace
}  // namespace kestrin
