// The autopilot flies the shipped game through the craft's keys: it gets
// out of the way of shots aimed at the craft, hunts what it can score on,
// and lasts well into the level.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "autopilot/autopilot.h"
#include "flow/life_controller.h"
#include "player/player_controller.h"
#include "support/game_process.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test_support::MakeScratch;

class AutopilotGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = MakeScratch("kestrin_autopilot");
    world = test_support::StartGameScene(shipped.content, scratch / "store.json");
  }
  void TearDown() override { fs::remove_all(scratch); }
  // One frame as the program runs it: the player's input (none), then the
  // autopilot's, then the frame.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      world->input().BeginFrame();
      world->FeedDrivenInput();
      world->Frame(World::kDefaultFrameTime);
    }
  }

  test_support::ShippedContent shipped;
  fs::path scratch;
  std::unique_ptr<World> world;
};

TEST_F(AutopilotGameTest, DodgesAVolleyAimedAtTheCraft) {
  for (bool flying : {false, true}) {
    SCOPED_TRACE(flying ? "with the autopilot" : "without");
    world = test_support::StartGameScene(shipped.content, scratch / "store.json");
    if (flying) Autopilot::Of(*world).EngagePlay();
    Steps(200);  // the craft is in play, its invincibility over
    PlayerController* craft = world->FindObjectOfType<PlayerController>();
    ASSERT_NE(craft, nullptr);
    ASSERT_EQ(craft->player_state, PlayerController::PlayerState::in_game);
    Ref<GameObject> craft_ref = &craft->game_object();
    const Vec3 at = craft->position();
    // Three shots from above, each aimed at the craft as it stands.
    for (float dx : {-1.0f, 0.0f, 1.0f}) {
      ASSERT_NE(shipped.content.Instantiate(*world, "EnemyShot", at + Vec3{dx, 4.0f, 0.0f}), nullptr);
    }
    Steps(120);
    EXPECT_EQ(static_cast<bool>(craft_ref), flying);
    if (flying) {
      EXPECT_EQ(Autopilot::Of(*world).summary().deaths, 0);
    }
  }
}

TEST_F(AutopilotGameTest, MovesOnlyThroughTheCraftsKeys) {
  Autopilot::Of(*world).EngagePlay();
  int frames_with_keys = 0;
  for (int i = 0; i < 1200; ++i) {
    Steps(1);
    const auto& fed = world->input().frame_events();
    for (const InputEvent& e : fed) {
      EXPECT_TRUE(e.driven);
      EXPECT_TRUE(e.kind == InputEvent::Kind::press || e.kind == InputEvent::Kind::release);
      EXPECT_TRUE(e.key == Key::UpArrow || e.key == Key::DownArrow || e.key == Key::LeftArrow ||
                  e.key == Key::RightArrow)
          << KeyName(e.key);
    }
    const Input& in = world->input();
    frames_with_keys += in.GetKey(Key::UpArrow) || in.GetKey(Key::DownArrow) || in.GetKey(Key::LeftArrow) ||
                        in.GetKey(Key::RightArrow);
  }
  EXPECT_GT(frames_with_keys, 30) << "it steers";
  EXPECT_GT(Autopilot::Of(*world).summary().score, 0) << "and scores";
}

// Ten minutes of play, as `kestrin --autopilot --headless --frames 36000`
// runs it, on several seeds: most games are still going at the end, past
// the first area, and the craft is rarely lost. Runs are deterministic, so
// the deaths are bounded on these seeds: 3 in all when this was written; an
// autopilot that takes every hazard for standing still loses 16. The bound
// leaves room for tuning that changes play.
TEST(AutopilotRunTest, SurvivesWellIntoTheLevelOnMostSeeds) {
  constexpr int kMostDeaths = 8;
  const auto scratch = MakeScratch("kestrin_autopilot_run");
  int lasting = 0;
  int deaths = 0;
  std::string lines;
  for (int seed : {11, 12, 13, 14}) {
    const auto r = test_support::RunKestrinProcess(
        "--headless --autopilot --frames 36000 --seed " + std::to_string(seed) + " --content " +
        test_support::SourceContent() + " --data-dir " + (scratch / std::to_string(seed)).string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m,
                                  std::regex("Autopilot: score (\\d+), deaths (\\d+), area (\\d+)[^\\n]*")))
        << r.output;
    lines += m.str() + "\n";
    const bool over = m.str().find("game over") != std::string::npos;
    if (!over && std::stoi(m[3]) >= 3) ++lasting;
    deaths += std::stoi(m[2]);
  }
  EXPECT_GE(lasting, 3) << lines;
  EXPECT_LE(deaths, kMostDeaths) << lines;
  fs::remove_all(scratch);
}

// Two players: the autopilot flies both crafts, each with its own keys, and
// keeps them from lining up under each other (their shots hit the other).
TEST(AutopilotRunTest, FliesBothCraftsOfATwoPlayerGame) {
  const auto scratch = MakeScratch("kestrin_autopilot_two");
  fs::create_directories(scratch / "data");
  std::ofstream(scratch / "data" / "kestrin-save.json") << "{\"player_count\": 2}\n";
  const nlohmann::json dump = test_support::RunGameSceneProcess(scratch, 12000, "", "--autopilot");
  std::map<std::string, int> value;
  for (const auto& o : dump["objects"]) {
    const auto& c = o["components"];
    if (c.contains("ScoreController")) value[o["name"]] = c["ScoreController"]["score"];
    if (c.contains("LifeController")) value[o["name"]] = c["LifeController"]["life_count"];
  }
  // Over 400 points each: dozens of kills in 200 s of play.
  EXPECT_GT(value["ScoreControllerP1"], 400);
  EXPECT_GT(value["ScoreControllerP2"], 400);
  EXPECT_GE(value["LifeTrackerP1"], 3);
  EXPECT_GE(value["LifeTrackerP2"], 3);
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace kestrin
