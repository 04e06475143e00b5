// The continue countdown on the game-over display: the values it shows,
// the final panel when time runs out, and continuing or restarting.
#include "flow/continue_info.h"

#include <gtest/gtest.h>

#include "game_scene_fixture.h"
#include "platform/ui/text_label.h"

namespace kestrin {
namespace {

// Loads a small scene whose display starts inactive, then switches the display on and reads the
// countdown label and the final panel by name. Activation alone puts 9 on the label and hides the
// panel; the first step starts the count and shows 8, and the panel returns when the time is up.
// DoContinue deactivates the display, and the next activation starts again at 9; RestartGame leads
// to the Splash scene.
class ContinueInfoTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    // Added first, so that it gets index 0 and the game scene index 1, the one loaded below.
    content.AddSceneJson(R"({"name": "Splash", "objects": []})", "scenes/title.json", errors);
    content.AddSceneJson(R"({"name": "Game", "objects": [
      {"name": "Display", "active": false,
       "components": {"ContinueInfo": {"countdownText": "Number", "gameOverUI": "Final"}},
       "children": [{"name": "Number", "components": {"TextLabel": {"text": "?"}}},
                    {"name": "Final", "components": {"TextLabel": {"text": "TIME'S UP"}}}]}]})",
                         "scenes/game.json", errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
    world.set_scene_provider(&content);
    world.LoadSceneNow(1);
    for (const auto& o : world.objects()) {
      if (o->name() == "Display") display = o.get();
    }
    ASSERT_NE(display, nullptr);
  }
  std::string Shown() const {
    for (const auto& o : world.objects()) {
      if (o->name() == "Number") return o->GetComponent<TextLabel>()->text;
    }
    return "";
  }
  GameObject* Final() const {
    for (const auto& o : world.objects()) {
      if (o->name() == "Final") return o.get();
    }
    return nullptr;
  }
  GameObject* display = nullptr;
};

TEST_F(ContinueInfoTest, CountsNineEightToZeroThenShowsTheFinalPanelAfterNineSeconds) {
  display->SetActive(true);
  EXPECT_EQ(Shown(), "9") << "until the first counted frame";
  Step();  // start: the panel is hidden, the countdown begins
  EXPECT_FALSE(Final()->active_self());
  std::vector<std::string> seen;
  int frames = 1;
  while (!Final()->active_self() && frames < 1000) {
    // Noted before the step, so that the last value, 0, is recorded ahead of the panel; repeats
    // are dropped. Nine values of one second each, 8 to 0, make the 9 s.
    if (seen.empty() || seen.back() != Shown()) seen.push_back(Shown());
    Step();
    ++frames;
  }
  const std::vector<std::string> expected = {"8", "7", "6", "5", "4", "3", "2", "1", "0"};
  EXPECT_EQ(seen, expected);
  EXPECT_NEAR(frames / 60.0, 9.0, 2.0 / 60.0) << "about 9 s after the display appeared";
  Steps(30);
  EXPECT_EQ(Shown(), "0") << "the label keeps its last value";
  EXPECT_TRUE(Final()->active_self());
}

TEST_F(ContinueInfoTest, DoContinueHidesItAndTheNextActivationStartsAfresh) {
  display->SetActive(true);
  // The 8 lasts the first second, so 4.5 s falls in the fifth value: 8, 7, 6, 5, 4.
  Steps(270);  // 4.5 s
  EXPECT_EQ(Shown(), "4");
  display->GetComponent<ContinueInfo>()->DoContinue();
  EXPECT_FALSE(display->active_self());
  // Ten seconds, longer than the whole count: one that ran on while hidden would have ended by
  // now.
  Steps(600);
  display->SetActive(true);
  EXPECT_EQ(Shown(), "9");
  Step();
  EXPECT_EQ(Shown(), "8");
}

TEST_F(ContinueInfoTest, TheFinalPanelWaitsForTheEndOfEveryCountdown) {
  // Shown from the scene's start, as a stale panel would be.
  Final()->SetActive(true);
  display->SetActive(true);
  EXPECT_FALSE(Final()->active_self()) << "hidden on the display's first frame, before its start";
  Steps(600);
  ASSERT_TRUE(Final()->active_self());
  // A late reward: the player plays on after the time ran out.
  display->GetComponent<ContinueInfo>()->DoContinue();
  Steps(60);
  display->SetActive(true);
  EXPECT_FALSE(Final()->active_self()) << "the next game over offers its full countdown";
  Steps(270);
  EXPECT_FALSE(Final()->active_self());
  EXPECT_EQ(Shown(), "4");
}

TEST_F(ContinueInfoTest, RestartGameLoadsTheTitleEvenWithoutAnAdvertisement) {
  display->SetActive(true);
  Step();
  display->GetComponent<ContinueInfo>()->RestartGame();
  // The test relies on the new scene being in place after this step, not at the call itself.
  Step();
  EXPECT_EQ(world.scene_name(), "Splash");
}

}  // namespace
}  // namespace kestrin
