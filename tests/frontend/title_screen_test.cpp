// The title screen: the alternating choice of players, the stored count,
// the build label and the start sound that outlives scene loads.
#include <gtest/gtest.h>

#include "frontend/player_selector.h"
#include "frontend/splash_screen_controller.h"
#include "frontend/start_sound.h"
#include "frontend/version_controller.h"
#include "game_scene_fixture.h"
#include "platform/ui/text_label.h"

namespace kestrin {
namespace {

// The two clips named here, "bomb" and "gun", are among the silent ones the fixture registers, so
// CountSounds can tell a key press from the start sound by clip name.
constexpr const char* kTitle = R"({"name": "Splash", "objects": [
  {"name": "Title", "components": {"AudioSource": {},
    "SplashScreenController": {"mover_up": "UpArrow", "mover_down": "DownArrow", "selector": "Return",
                               "keypress_clip": "bomb"}}},
  {"name": "One", "components": {"TextLabel": {"text": ">"}, "PlayerSelector": {"player": 1}}},
  {"name": "Two", "components": {"TextLabel": {"text": ">"}, "PlayerSelector": {"player": 2}}},
  {"name": "Label", "components": {"TextMesh": {}, "VersionController": {"version": "1.2.3"}}},
  {"name": "Jingle", "components": {"AudioSource": {"clip": "gun"}, "StartSound": {}}}
]})";

class TitleScreenTest : public testing::GameSceneTest {
 protected:
  // The title goes in ahead of "Game" because the tests reach it as scene 0. "Game" stays empty,
  // since the tests look no further than its name.
  void SetUp() override {
    std::vector<std::string> errors;
    content.AddSceneJson(kTitle, "scenes/title.json", errors);
    content.AddSceneJson(R"({"name": "Game", "objects": []})", "scenes/game.json", errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
    world.set_scene_provider(&content);
    // Starting from 800 x 600 in full screen makes the title's own switch to a 450 x 800 window
    // visible to the first test.
    world.SetResolution(800, 600, true);
    world.LoadSceneNow(0);
    title = world.FindObjectOfType<SplashScreenController>();
    // The tests use title without checking it, so a null here has to end the test during set-up.
    ASSERT_NE(title, nullptr);
  }
  // Gives one digit per row, "1" where its ">" label is enabled: "10" marks one player and "01"
  // marks two. A double mark would show as "11".
  std::string Markers() const {
    std::string s;
    for (const char* name : {"One", "Two"})
      s += world.Find(name)->GetComponent<TextLabel>()->enabled() ? "1" : "0";
    return s;
  }
  SplashScreenController* title = nullptr;
};

TEST_F(TitleScreenTest, OpensOnOnePlayerWithThePortraitScreen) {
  EXPECT_EQ(title->current_selected_player, 1);
  EXPECT_EQ(Markers(), "10");
  EXPECT_EQ(title->player_selectors.size(), 2u);
  EXPECT_EQ(world.screen_width(), 450);
  EXPECT_EQ(world.screen_height(), 800);
  EXPECT_FALSE(world.fullscreen());
}

// With two rows either direction leads to the other row, so four presses run 2, 1, 2, 1. The
// fixture keeps played sounds, hence the running total, which must grow by exactly one per press.
TEST_F(TitleScreenTest, EitherMoverAlternatesAndPlaysTheKeyPressOnce) {
  const struct {
    Key key;
    int players;
    const char* markers;
  } presses[] = {
      {Key::DownArrow, 2, "01"}, {Key::DownArrow, 1, "10"}, {Key::UpArrow, 2, "01"}, {Key::UpArrow, 1, "10"}};
  int sounds = 0;
  for (const auto& p : presses) {
    Step({p.key});
    ++sounds;
    EXPECT_EQ(title->current_selected_player, p.players);
    EXPECT_EQ(Markers(), p.markers);
    EXPECT_EQ(CountSounds("bomb"), sounds);
  }
  Step({Key::Space});
  EXPECT_EQ(CountSounds("bomb"), sounds) << "other keys do nothing";
}

// Each round reloads the title and looks the controller up again, because the round before ended
// in "Game". For one player the default is confirmed without a move.
TEST_F(TitleScreenTest, SelectorStoresTheCountAndOpensTheGame) {
  for (int players : {1, 2}) {
    world.LoadSceneNow(0);
    title = world.FindObjectOfType<SplashScreenController>();
    if (players == 2) {
      Step({Key::DownArrow, Key::Return});  // a switch and a confirm: the new choice is stored
    } else {
      Step({Key::Return});
    }
    EXPECT_EQ(world.store().GetInt("player_count"), players);
    EXPECT_EQ(world.scene_name(), "Game");
  }
}

// The count stays at one because the second tap names the row already chosen. A number without a
// row, such as 7, leaves the choice at 2.
TEST_F(TitleScreenTest, TapsSelectARowAndStart) {
  title->SelectPlayers(2);
  EXPECT_EQ(Markers(), "01");
  title->SelectPlayers(2);
  EXPECT_EQ(CountSounds("bomb"), 1) << "tapping the selected row changes nothing";
  title->SelectPlayers(7);
  EXPECT_EQ(title->current_selected_player, 2);
  title->StartGame();
  Step();
  EXPECT_EQ(world.store().GetInt("player_count"), 2);
  EXPECT_EQ(world.scene_name(), "Game");
}

TEST_F(TitleScreenTest, BuildLabelReadsBuildAndTheVersion) {
  EXPECT_EQ(world.Find("Label")->GetComponent<TextMesh>()->text, "Build 1.2.3");
}

TEST_F(TitleScreenTest, StartSoundOutlivesSceneLoadsWithoutDoubling) {
  Step();
  Step({Key::Return});  // to the game scene
  ASSERT_EQ(world.scene_name(), "Game");
  EXPECT_EQ(CountNamed("Jingle"), 1) << "the start sound came along";
  world.LoadSceneNow(0);  // back to the title, which brings another one
  // CountNamed skips objects already asked to be destroyed, so one "Jingle" here means the second
  // copy gave way.
  Steps(2);
  EXPECT_EQ(CountNamed("Jingle"), 1);
  const int plays = CountSounds("gun");
  Steps(3);
  EXPECT_GT(CountSounds("gun"), plays) << "told to play again once it has ended";
}

}  // namespace
}  // namespace kestrin
