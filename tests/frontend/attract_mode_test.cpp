// The title screen's attract mode: after 20 s without the player's input the
// autopilot plays a demo game; any key or touch brings the title back, and
// nothing the demo did is kept in the save.
#include <gtest/gtest.h>

#include "autopilot/autopilot.h"
#include "flow/game_controller.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

class AttractModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = test_support::MakeScratch("kestrin_attract");
    world = std::make_unique<World>();
    auto store = std::make_unique<KeyValueStore>(scratch / "save.json");
    store->SetInt("highscore", 5);
    store->SetInt("player_count", 2);
    world->set_store(std::move(store));
    world->set_content(&shipped.content);
    world->set_scene_provider(&shipped.content);
    world->LoadSceneNow(0);
    saved = ReadSave();
  }
  void TearDown() override { fs::remove_all(scratch); }
  std::string ReadSave() const {
    std::ifstream in(scratch / "save.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // One frame as the program runs it: the player's events, then the
  // autopilot's, then the frame.
  void Frame(const std::function<void(Input&)>& player = {}) {
    world->input().BeginFrame();
    if (player) player(world->input());
    world->FeedDrivenInput();
    world->Frame(World::kDefaultFrameTime);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  const std::string& scene() const { return world->scene_name(); }

  test_support::ShippedContent shipped;
  fs::path scratch;
  std::unique_ptr<World> world;
  std::string saved;
};

TEST_F(AttractModeTest, TheDemoStartsAfterTwentyIdleSecondsAndAnyInputEndsIt) {
  struct Case {
    const char* what;
    std::function<void(Input&)> act;
  };
  const Case cases[] = {
      {"a key", [](Input& in) { in.Press(Key::Return); }},
      {"a touch",
       [](Input& in) {
         in.Pointer(PointerPhase::down, {225, 400}, true);
       }},
      {"a click",
       [](Input& in) {
         in.Pointer(PointerPhase::down, {40, 40});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(scene(), "Splash");
    // A key at 10 s restarts the wait: 25 s in, the title is still up.
    Frames(600);
    Frame([](Input& in) { in.Press(Key::DownArrow); });
    Frame([](Input& in) { in.Release(Key::DownArrow); });
    Frames(900);
    EXPECT_EQ(scene(), "Splash");
    EXPECT_EQ(Autopilot::Of(*world).mode(), Autopilot::Mode::off);
    Frames(320);  // 20 s after the key
    ASSERT_EQ(scene(), "Game");
    EXPECT_EQ(Autopilot::Of(*world).mode(), Autopilot::Mode::attract);

    // The demo plays alone, under its banner, and the autopilot steers.
    Frames(600);
    const auto* game = world->FindObjectOfType<GameController>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->player_count, 1) << "the saved two players do not matter to the demo";
    EXPECT_NE(world->Find("AttractBanner(Clone)"), nullptr);
    EXPECT_GT(Autopilot::Of(*world).summary().frames, 500);

    Frame(c.act);
    EXPECT_EQ(scene(), "Splash");
    EXPECT_EQ(Autopilot::Of(*world).mode(), Autopilot::Mode::off);
    EXPECT_FALSE(world->input().GetKeyDown(Key::Return)) << "the key that ended the demo does nothing more";
    Frame();
    EXPECT_EQ(scene(), "Splash") << "the title does not start a game from it";
    EXPECT_EQ(world->store().GetInt("player_count"), 2);
    EXPECT_EQ(world->store().GetInt("highscore"), 5);
    EXPECT_EQ(ReadSave(), saved) << "the demo's game never reaches the save file";
    // Let go of what the case pressed.
    Frame([](Input& in) {
      in.Release(Key::Return);
      in.Pointer(PointerPhase::up, {225, 400}, true);
      in.Pointer(PointerPhase::up, {40, 40});
    });
  }
}

TEST_F(AttractModeTest, TheDemoReturnsToTheTitleByItself) {
  Frames(1300);
  ASSERT_EQ(scene(), "Game");
  Frames(static_cast<int>(Autopilot::kAttractSeconds * 60.0f) + 300);
  EXPECT_EQ(scene(), "Splash") << "after its game ends or its time is up";
  EXPECT_EQ(ReadSave(), saved);
  Frames(1300);
  EXPECT_EQ(scene(), "Game") << "and the next demo follows the next idle 20 s";
}

}  // namespace
}  // namespace kestrin
