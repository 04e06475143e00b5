// The whole front end as a player meets it, from the first scene: choose a
// player count, start, pause and resume, reach game over, watch a rewarded
// advertisement to its end and play on with full lives.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/shipped_game.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

void Walk(const json& objects, const std::function<void(const json&)>& visit) {
  for (const json& o : objects) {
    visit(o);
    if (o.contains("children")) Walk(o["children"], visit);
  }
}

TEST(FrontEndRunTest, TitleToGameOverToARewardedContinue) {
  const fs::path scratch = kestrin::test_support::MakeScratch("kestrin_front_end");
  const std::string args =
      "--headless --seed 1 --frames 3560 --content " + kestrin::test_support::SourceContent() +
      " --data-dir " + (scratch / "data").string() + " --input " + std::string(KESTRIN_SOURCE_DIR) +
      "/tests/fixtures/front_end_run.txt" + " --dump " + (scratch / "dump.json").string();
  // The dump comes 90 frames after the continue, while the new craft is still
  // in its entry: the level's enemies fire at it from then on.
  const kestrin::test_support::ProcessResult r = kestrin::test_support::RunKestrinProcess(args);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* line :
       {"HandleRewardedAdOpening event received", "HandleRewardedAdRewarded event received for 1 continue",
        "HandleRewardedAdClosed event received"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line;
  }
  std::ifstream in(scratch / "dump.json");
  const json dump = json::parse(in);
  EXPECT_EQ(dump["scene"], "Game");
  int lives = -1;
  int crafts = 0;
  bool display = true;
  Walk(dump["objects"], [&](const json& o) {
    if (o["name"] == "LifeTrackerP1") lives = o["components"]["LifeController"]["life_count"];
    if (o["name"] == "Player1(Clone)") ++crafts;
    if (o["name"] == "GameOverText") display = o["active"];
  });
  EXPECT_EQ(lives, 3) << "full lives again";
  EXPECT_EQ(crafts, 1) << "a new craft plays on";
  EXPECT_FALSE(display) << "the countdown is put away";
  std::ifstream save(scratch / "data" / "kestrin-save.json");
  EXPECT_EQ(json::parse(save)["player_count"], 1);
  fs::remove_all(scratch);
}

}  // namespace
