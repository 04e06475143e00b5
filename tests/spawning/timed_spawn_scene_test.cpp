// The scenes that show the spawning and background pieces running: the
// practice range (the timed spawn controller's passing enemies over a
// flowing sea and a chain of island pieces) and the game's drifting
// spawners.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/shipped_game.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
namespace ts = kestrin::test_support;

class TimedSpawnSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch = ts::MakeScratch("kestrin_timed_spawn"); }
  void TearDown() override { fs::remove_all(scratch); }

  json RunScene(const std::string& scene, int frames) {
    const ts::ProcessResult r =
        ts::RunKestrinProcess("--headless --scene " + scene + " --seed 4 --content " + ts::SourceContent() +
                              " --data-dir " + (scratch / "data").string() + " --frames " +
                              std::to_string(frames) + " --dump " + (scratch / "dump.json").string());
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream in(scratch / "dump.json");
    return in ? json::parse(in) : json();
  }
  static std::vector<const json*> Named(const json& dump, const std::string& name) {
    std::vector<const json*> found;
    for (const auto& o : dump["objects"]) {
      if (o["name"] == name) found.push_back(&o);
    }
    return found;
  }
  static int CountEnemies(const json& dump) {
    int n = 0;
    for (const auto& o : dump["objects"]) {
      n += o["components"].contains("ObjectIdentifier") ? 1 : 0;
    }
    return n;
  }
  fs::path scratch;
};

TEST_F(TimedSpawnSceneTest, ThePracticeRangeSendsEnemiesOverAFlowingSeaAndAChainOfIslands) {
  // The scene's island piece starts at y 10 and moves 0.02 a frame: below
  // -10.3 after 1015 frames it has made the next one, 40 units up, and after
  // 4535 frames, below -80.7, it is gone; the next two follow 40 apart.
  const json dump = RunScene("Practice", 4600);
  ASSERT_TRUE(dump.is_object());
  const std::vector<const json*> controller = Named(dump, "PassingEnemies");
  ASSERT_EQ(controller.size(), 1u);
  EXPECT_EQ((*controller[0])["components"]["SpawnController"]["spawns"], 4);
  EXPECT_GT(CountEnemies(dump), 0) << "enemies pass without any level text";

  const json& sea = (*Named(dump, "Sea").at(0))["components"];
  EXPECT_NEAR(sea["TiledBackground"]["texture_offset"][1].get<float>(), 0.05f * 4600 / 60, 0.01f);

  const std::vector<const json*> pieces = Named(dump, "IslandPiece(Clone)");
  EXPECT_TRUE(Named(dump, "IslandPiece").empty()) << "the first piece is gone";
  ASSERT_EQ(pieces.size(), 2u) << "each piece makes one next piece";
  const float lower = (*pieces[0])["position"][1].get<float>();
  const float upper = (*pieces[1])["position"][1].get<float>();
  EXPECT_NEAR(upper - lower, 40.0f, 0.05f) << "they join without a gap";
  EXPECT_NEAR(upper, 29.7f - 0.02f * (4600 - 3015), 0.1f);
}

TEST_F(TimedSpawnSceneTest, TheGamesSpawnersDriftInTheirBands) {
  const json dump = RunScene("Game", 600);
  ASSERT_TRUE(dump.is_object());
  struct Band {
    const char* spawner;
    float low, high;
  } bands[] = {{"DynamicSpawner", 9.0f, 10.5f}, {"StaticBottomSpawner", -10.5f, -9.0f}};
  for (const Band& b : bands) {
    SCOPED_TRACE(b.spawner);
    const float y = (*Named(dump, b.spawner).at(0))["position"][1].get<float>();
    EXPECT_NE(y, b.low + (b.high - b.low) / 2) << "moved from its start";
    EXPECT_GT(y, b.low - 0.1f);
    EXPECT_LT(y, b.high + 0.1f);
  }
}

}  // namespace
