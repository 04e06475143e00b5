// The music director in the shipped game scene: the mothership's theme in
// place of the level's music while one is in the scene, a jingle for each
// bonus life for score (none when the life is lost at the limit), and the
// game-over jingle with the music stopped until a continue.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "enemies/ilmar_vastrel_ai.h"
#include "flow/game_controller.h"
#include "flow/life_controller.h"
#include "flow/score_controller.h"
#include "level/map_scroller.h"
#include "spawning/pinpoint_property.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "spawning/dynamic_spawner.h"
#include "spawning/spawn_struct.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

class MusicDirectorTest : public ::testing::Test {
 protected:
  MusicDirectorTest() {
    AudioSource::SetKeep(true);  // these tests read what was played
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    world = test_support::StartGameScene(shipped.content, scratch / "store.json");
    Frames(600);  // past the intro: the level's music plays
    level_music = world->FindObjectOfType<MapScroller>()->GetComponent<AudioSource>();
    boss_music = world->Find("MusicDirector")->GetComponent<AudioSource>();
  }
  ~MusicDirectorTest() override {
    world.reset();
    fs::remove_all(scratch);
    AudioSource::SetKeep(false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(World::kDefaultFrameTime);
  }
  static int OneShots(const std::string& clip) {
    int n = 0;
    for (const AudioEvent& e : AudioSource::Events()) {
      n += e.kind == AudioEvent::Kind::play_one_shot && e.clip == clip;
    }
    return n;
  }

  test_support::ShippedContent shipped;
  fs::path scratch = test_support::MakeScratch("kestrin_music_director");
  std::unique_ptr<World> world;
  AudioSource* level_music = nullptr;
  AudioSource* boss_music = nullptr;
};

TEST_F(MusicDirectorTest, TheMothershipHasItsOwnThemeWhileItIsInTheScene) {
  ASSERT_TRUE(level_music->IsPlaying());
  EXPECT_FALSE(boss_music->IsPlaying());
  auto* pinpoint = world->Find("PinpointSpawner")->GetComponent<DynamicSpawner>();
  pinpoint->PlaceEnemy(SpawnStruct::ilmar_vastrel, 0.0f, PinpointProperty::from_below);
  Frames(1);
  auto* ship = world->FindObjectOfType<IlmarVastrelAI>();
  ASSERT_NE(ship, nullptr);
  EXPECT_TRUE(boss_music->IsPlaying());
  EXPECT_FALSE(level_music->IsPlaying());
  EXPECT_EQ(OneShots("mothership_siren"), 1) << "the warning's siren";

  world->Destroy(&ship->game_object());
  Frames(150);  // the siren (2 s) is over too
  EXPECT_FALSE(boss_music->IsPlaying());
  EXPECT_TRUE(level_music->IsPlaying()) << "the level's music again once it is gone";
}

TEST_F(MusicDirectorTest, ABonusLifeForScoreHasAJingleUnlessTheLifeIsLost) {
  auto* score = world->Find("ScoreControllerP1")->GetComponent<ScoreController>();
  auto* lives = score->life_controller.get();
  ASSERT_NE(lives, nullptr);
  score->Add(score->fist_life_bonus_threshold + 1);
  Frames(1);
  EXPECT_EQ(OneShots("bonus_life"), 1);
  score->Add(10);  // no threshold passed
  Frames(1);
  EXPECT_EQ(OneShots("bonus_life"), 1);

  lives->life_count = lives->life_limit;  // at the limit the bonus is lost, and so is its jingle
  Frames(1);
  score->Add(score->iterative_bonus_threshold);
  Frames(1);
  EXPECT_EQ(OneShots("bonus_life"), 1);
}

TEST_F(MusicDirectorTest, GameOverStopsTheMusicWithItsJingleUntilAContinue) {
  auto* controller = world->FindObjectOfType<GameController>();
  controller->is_game_over = true;
  Frames(1);
  EXPECT_EQ(OneShots("game_over"), 1);
  EXPECT_FALSE(level_music->IsPlaying());
  Frames(600);
  EXPECT_EQ(OneShots("game_over"), 1) << "once";
  controller->is_game_over = false;
  Frames(1);
  EXPECT_TRUE(level_music->IsPlaying());
}

}  // namespace
}  // namespace kestrin
