// The shipped game, run headless with scripted input as a player would play
// it: the level places a plennet, a radar station and a fuel depot ahead of
// the craft; its gun shoots the plennet, its bombs blow up the radar (explosion
// and crater) and, once the craft has moved over it, the depot with its
// tanks; the score label rises with each.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Over the depot's column (-2.5) from frame 1000; it reaches the reticule
// at about frame 1150.
constexpr const char* kInput = "1000 down LeftArrow\n1021 up LeftArrow\n";

class CombatRunTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch = kestrin::test_support::MakeScratch("kestrin_combat_run"); }
  void TearDown() override { fs::remove_all(scratch); }

  json Run(int frames) { return kestrin::test_support::RunGameSceneProcess(scratch, frames, kInput); }

  static std::vector<const json*> All(const json& dump, const std::string& name) {
    std::vector<const json*> found;
    for (const auto& o : dump["objects"]) {
      if (o["name"] == name) found.push_back(&o);
    }
    return found;
  }
  static int Score(const json& dump) {
    const auto labels = All(dump, "ScoreLabelP1");
    if (labels.size() != 1) return -1;
    return std::stoi((*labels[0])["components"]["TextLabel"]["text"].get<std::string>());
  }
  static int Lives(const json& dump) {
    const auto trackers = All(dump, "LifeTrackerP1");
    return trackers.size() == 1 ? (*trackers[0])["components"]["LifeController"]["life_count"].get<int>()
                                : -1;
  }
  static float Y(const json& o) { return o["position"][1].get<float>(); }
  static float X(const json& o) { return o["position"][0].get<float>(); }

  fs::path scratch;
};

TEST_F(CombatRunTest, ShotsAndBombsDestroyTheLevelsTargetsAndTheScoreRises) {
  // The level places the plennet 1.5 units into the map; the gun takes it.
  json dump = Run(155);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(All(dump, "Plennet(Clone)").size(), 1u);
  EXPECT_EQ(Score(dump), 0);
  dump = Run(300);
  EXPECT_TRUE(All(dump, "Plennet(Clone)").empty());
  const int after_plennet = Score(dump);
  EXPECT_EQ(after_plennet, 10);

  // The radar station (crannet), 4 units in, drifts down into the bombs' reach. The first
  // dump after it went shows its explosion and its crater where it stood.
  int radar_gone_at = 0;
  int after_radar = 0;
  for (int frames = 740; frames <= 950; frames += 5) {
    dump = Run(frames);
    if (!All(dump, "Crannet(Clone)").empty()) continue;
    radar_gone_at = frames;
    const auto craters = All(dump, "Crater(Clone)");
    const auto explosions = All(dump, "CrannetBlast(Clone)");
    ASSERT_EQ(craters.size(), 1u);
    bool explosion_at_crater = false;
    for (const json* e : explosions) {
      explosion_at_crater |=
          std::abs(X(*e) - X(*craters[0])) < 1e-3f && std::abs(Y(*e) - Y(*craters[0])) < 0.1f;
    }
    EXPECT_TRUE(explosion_at_crater);
    after_radar = Score(dump);
    break;
  }
  ASSERT_GT(radar_gone_at, 0) << "the radar station was never bombed";
  EXPECT_GE(after_radar, after_plennet + 50);

  // Over the depot: its root and its tanks go up together.
  dump = Run(1100);
  ASSERT_EQ(All(dump, "FuelDepot(Clone)").size(), 1u);
  const int before_depot = Score(dump);
  dump = Run(1250);
  EXPECT_TRUE(All(dump, "FuelDepot(Clone)").empty());
  EXPECT_EQ(All(dump, "Crater(Clone)").size(), 2u) << "the radar's and the depot's";
  EXPECT_GE(Score(dump), before_depot + 70 + 4 * 20) << "the depot and its four tanks";
  EXPECT_GE(Lives(dump), 3) << "no life lost on the way";
}

}  // namespace
