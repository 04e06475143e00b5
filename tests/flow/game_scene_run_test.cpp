// The shipped game scene, run headless as a player would start it: the
// craft rises into play, the life icons sit along the bottom, the craft's
// timers run, a held arrow key moves it up to the edge of the view, and a
// stored choice of two players brings the second craft with its own display;
// the pause menu reopens on RESUME.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class GameSceneRunTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch = kestrin::test_support::MakeScratch("kestrin_game_scene"); }
  void TearDown() override { fs::remove_all(scratch); }

  // Runs the game scene for `frames` frames and returns its dump.
  json Run(int frames, const std::string& input_script = "") {
    return kestrin::test_support::RunGameSceneProcess(scratch, frames, input_script);
  }

  static const json* FindObject(const json& dump, const std::string& name) {
    for (const auto& o : dump["objects"]) {
      if (o["name"] == name) return &o;
    }
    return nullptr;
  }
  static std::vector<const json*> FindAll(const json& dump, const std::string& name) {
    std::vector<const json*> found;
    for (const auto& o : dump["objects"]) {
      if (o["name"] == name) found.push_back(&o);
    }
    return found;
  }
  static const json& Component(const json& object, const std::string& cls) {
    return object.at("components").at(cls);
  }

  fs::path scratch;
};

TEST_F(GameSceneRunTest, CraftIsInPlayWithItsIconsAlongTheBottom) {
  const json dump = Run(300);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["scene"], "Game");
  const json* craft = FindObject(dump, "Player1(Clone)");
  ASSERT_NE(craft, nullptr);
  const json& pc = Component(*craft, "PlayerController");
  EXPECT_EQ(pc["player_state"], "in_game");
  EXPECT_GT((*craft)["position"][1].get<float>(), -6.0f) << "risen from its start at -6";
  EXPECT_LT(pc["gatling_timer"].get<float>(), pc["gatling_reload_time"].get<float>() + 0.02f);
  EXPECT_LT(pc["bomb_timer"].get<float>(), pc["bomb_reload_time"].get<float>() + 0.02f)
      << "a timer that fires is reset, so it never runs far past its reload";

  const auto icons = FindAll(dump, "LifeIcon(Clone)");
  ASSERT_EQ(icons.size(), 3u);
  for (const json* icon : icons) EXPECT_FLOAT_EQ((*icon)["position"][1].get<float>(), -7.5f);

  const json* controller = FindObject(dump, "GameController");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(Component(*controller, "GameController")["is_game_over"], false);
}

TEST_F(GameSceneRunTest, HeldArrowMovesTheCraftAndStopsAtTheEdge) {
  const json dump = Run(300, "0 down LeftArrow\n");
  const json* craft = FindObject(dump, "Player1(Clone)");
  ASSERT_NE(craft, nullptr);
  const float x = (*craft)["position"][0].get<float>();
  // The view's left edge is -4.5 with a margin of 0.5; one step may pass the line.
  EXPECT_LT(x, -4.0f);
  EXPECT_GT(x, -4.0f - 0.13f);
}

// The pause menu opens on RESUME every time: left on EXIT and closed with
// Escape, it reopens with RESUME selected, so Return plays on instead of
// leaving for the title.
TEST_F(GameSceneRunTest, ThePauseMenuReopensOnResumeAfterItWasClosedOnExit) {
  const json dump = Run(260,
                        "120 down Escape\n121 up Escape\n"        // open
                        "140 down DownArrow\n141 up DownArrow\n"  // EXIT selected
                        "160 down Escape\n161 up Escape\n"        // closed on EXIT
                        "200 down Escape\n201 up Escape\n"        // open again
                        "220 down Return\n221 up Return\n");      // confirm
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["scene"], "Game") << "RESUME was confirmed, not EXIT";
  const json* menu = FindObject(dump, "PauseMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Component(*menu, "MenuController")["is_displayed"], false);
  EXPECT_EQ(Component(*menu, "MenuController")["game_is_paused"], false);
}

// A damaged save does not stop the game: it is kept aside byte for byte,
// the game starts on the defaults and writes a sound save again.
TEST_F(GameSceneRunTest, ADamagedSaveIsKeptAsideAndTheGamePlaysOnTheDefaults) {
  fs::create_directories(scratch / "data");
  const std::string damaged = "{\"player_count\": 2, \"highscore\": 41";
  std::ofstream(scratch / "data" / "kestrin-save.json") << damaged;
  const json dump = Run(300);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(FindAll(dump, "Player1(Clone)").size(), 1u);
  EXPECT_EQ(FindObject(dump, "Player2(Clone)"), nullptr) << "one player, the default";
  int aside = 0;
  for (const auto& e : fs::directory_iterator(scratch / "data")) {
    if (e.path().filename().string().rfind("kestrin-save.json.corrupt-", 0) != 0) continue;
    ++aside;
    std::ifstream in(e.path());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
  }
  EXPECT_EQ(aside, 1);
  std::ifstream in(scratch / "data" / "kestrin-save.json");
  EXPECT_TRUE(json::parse(in, nullptr, false).is_object()) << "the save is written anew";
}

TEST_F(GameSceneRunTest, StoredChoiceOfTwoPlayersBringsTwoCraftsLabelsAndIconRows) {
  fs::create_directories(scratch / "data");
  std::ofstream(scratch / "data" / "kestrin-save.json") << R"({"player_count": 2})";
  const json dump = Run(300);
  ASSERT_TRUE(dump.is_object());
  for (const char* name : {"Player1(Clone)", "Player2(Clone)"}) {
    SCOPED_TRACE(name);
    const json* craft = FindObject(dump, name);
    ASSERT_NE(craft, nullptr);
    EXPECT_EQ(Component(*craft, "PlayerController")["player_state"], "in_game");
  }
  EXPECT_EQ(Component(*FindObject(dump, "Player2(Clone)"), "PlayerController")["owner"], "p2");
  for (const char* name : {"ScoreLabelP1", "ScoreLabelP2"}) {
    SCOPED_TRACE(name);
    const json* label = FindObject(dump, name);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(Component(*label, "TextLabel")["text"].is_string());
  }
  EXPECT_EQ(FindAll(dump, "LifeIcon(Clone)").size(), 3u);
  EXPECT_EQ(FindAll(dump, "LifeIconP2(Clone)").size(), 3u);
  EXPECT_FALSE(FindAll(dump, "GunShot(Clone)").empty()) << "the first gun fires";
  EXPECT_FALSE(FindAll(dump, "GunShotP2(Clone)").empty()) << "the second gun fires";
}

}  // namespace
