// The shipped game played with game controllers and its settings panel:
// each player's pad steers that player's craft; the title, the pause menu
// and the game-over display answer A, B and Start; the settings panel of the
// title and pause menus changes the stored settings at once, by keys, pad
// and taps, and leaves the menus below it alone while it is open. No
// advertisement ever loads here, so every path is the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/game_controller.h"
#include "flow/life_controller.h"
#include "frontend/menu_controller.h"
#include "frontend/settings_menu.h"
#include "frontend/splash_screen_controller.h"
#include "platform/ads/ad_service.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"
#include "player/player_controller.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using Owner = LifeController::Owner;

class PadAndSettingsTest : public ::testing::Test {
 protected:
  PadAndSettingsTest() {
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = test_support::MakeScratch("kestrin_pad_settings");
    AdSettings ads;
    ads.fill = 0.0f;
    ads.latency = 0.0f;
    AdService::Shared().Reset(ads);
    Log::Clear();
  }
  ~PadAndSettingsTest() override {
    world.reset();
    AdService::Shared().Reset(AdSettings{});
    Log::Clear();
    fs::remove_all(scratch);
  }

  void Start(const std::string& scene, int players = 1) {
    const fs::path file = scratch / "save.json";
    KeyValueStore(file).SetInt("player_count", players);
    world = std::make_unique<World>();
    world->set_store(std::make_unique<KeyValueStore>(file));
    world->set_content(&shipped.content);
    world->set_scene_provider(&shipped.content);
    world->LoadSceneNow(shipped.content.SceneIndex(scene));
    if (scene == "Game") {
      for (const char* name :
           {"DynamicSpawner", "StaticTopSpawner", "StaticBottomSpawner", "PinpointSpawner", "MapScroller"}) {
        world->Find(name)->SetActive(false);
      }
    }
  }
  // One frame with what `events` feeds into the input first.
  void Frame(const std::function<void(Input&)>& events = {}) {
    world->input().BeginFrame();
    if (events) events(world->input());
    world->Frame(1.0f / 60.0f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A button pressed in one frame and let go in the next.
  void Tap(PadButton b, int pad = 0) {
    Frame([&](Input& in) { in.PadButtonEvent(pad, b, true); });
    Frame([&](Input& in) { in.PadButtonEvent(pad, b, false); });
  }
  void Tap(Key k) {
    Frame([&](Input& in) { in.Press(k); });
    Frame([&](Input& in) { in.Release(k); });
  }
  // The stick pushed in one frame and back in the next.
  void Flick(PadAxis axis, float value) {
    Frame([&](Input& in) { in.PadAxisEvent(0, axis, value); });
    Frame([&](Input& in) { in.PadAxisEvent(0, axis, 0.0f); });
  }
  // A tap (press and release) on the middle of the named object.
  void TapOn(const std::string& name) {
    GameObject* o = world->Find(name);
    ASSERT_NE(o, nullptr) << name;
    const ScreenRect r = o->GetComponent<UiRect>()->screen_rect();
    const Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
    Frame([&](Input& in) { in.Pointer(PointerPhase::down, p, true); });
    Frame([&](Input& in) { in.Pointer(PointerPhase::up, p, true); });
  }
  PlayerController* Craft(Owner owner) const {
    for (PlayerController* pc : world->FindObjectsOfType<PlayerController>()) {
      if (pc->owner == owner && !pc->game_object().destroy_requested()) return pc;
    }
    return nullptr;
  }
  Settings Stored() const { return Settings::Load(KeyValueStore(scratch / "save.json")); }
  SettingsMenu* Panel() const { return world->FindObjectOfType<SettingsMenu>(); }
  MenuController* PauseMenu() const { return world->FindObjectOfType<MenuController>(); }
  bool Logged(const std::string& line) const {
    for (const auto& l : Log::Lines()) {
      if (l == line) return true;
    }
    return false;
  }

  test_support::ShippedContent shipped;
  fs::path scratch;
  std::unique_ptr<World> world;
};

TEST_F(PadAndSettingsTest, EachPlayersPadSteersThatPlayersCraft) {
  Start("Game", 2);
  Frames(160);  // both crafts in play
  const Vec3 p1 = Craft(Owner::p1)->position();
  const Vec3 p2 = Craft(Owner::p2)->position();
  Frame([](Input& in) {
    in.PadAxisEvent(0, PadAxis::LeftX, -1.0f);      // pad 0: the first player's stick left
    in.PadButtonEvent(1, PadButton::DPadUp, true);  // pad 1: the second player's d-pad up
  });
  Frames(9);
  EXPECT_LT(Craft(Owner::p1)->position().x, p1.x - 0.5f);
  EXPECT_FLOAT_EQ(Craft(Owner::p1)->position().y, p1.y);
  EXPECT_GT(Craft(Owner::p2)->position().y, p2.y + 0.5f);
  EXPECT_FLOAT_EQ(Craft(Owner::p2)->position().x, p2.x);

  // The first pad is unplugged while pushed: its craft stops at once.
  Frame([](Input& in) { in.PadRemoved(0); });
  const float stopped = Craft(Owner::p1)->position().x;
  Frames(5);
  EXPECT_FLOAT_EQ(Craft(Owner::p1)->position().x, stopped);
  EXPECT_GT(Craft(Owner::p2)->position().y, p2.y + 0.6f) << "the second pad still steers";
}

TEST_F(PadAndSettingsTest, APadInsideItsDeadZoneOrTheSecondPadInAOnePlayerGameMovesNothing) {
  Start("Game", 1);
  Frames(160);
  const Vec3 p1 = Craft(Owner::p1)->position();
  Frame([](Input& in) {
    in.PadAxisEvent(0, PadAxis::LeftX, 0.2f);  // a worn stick at rest
    in.PadAxisEvent(1, PadAxis::LeftX, 1.0f);  // nobody's pad
  });
  Frames(10);
  EXPECT_EQ(Craft(Owner::p1)->position(), p1);
}

TEST_F(PadAndSettingsTest, TheTitleIsPlayedWithAPad) {
  Start("Splash");
  Frames(2);
  Flick(PadAxis::LeftY, -1.0f);  // stick down: two players
  EXPECT_EQ(world->FindObjectOfType<SplashScreenController>()->current_selected_player, 2);
  Tap(PadButton::B);  // nothing to go back to
  EXPECT_EQ(world->scene_name(), "Splash");
  Tap(PadButton::A);
  EXPECT_EQ(world->scene_name(), "Game");
  EXPECT_EQ(world->store().GetInt("player_count", 0), 2);

  Start("Splash");
  Frames(2);
  Tap(PadButton::Start, 1);  // any pad's Start starts too
  EXPECT_EQ(world->scene_name(), "Game");
  EXPECT_EQ(world->store().GetInt("player_count", 0), 1);
}

TEST_F(PadAndSettingsTest, StartPausesAndThePauseMenuAnswersThePad) {
  struct Case {
    const char* what;
    std::vector<PadButton> presses;  // after Start opened the menu
    bool paused;
    const char* scene;
  } cases[] = {
      {"A on resume resumes", {PadButton::A}, false, "Game"},
      {"B goes back to the game", {PadButton::DPadDown, PadButton::B}, false, "Game"},
      {"Start again resumes", {PadButton::Start}, false, "Game"},
      {"down, then A: exit to the title", {PadButton::DPadDown, PadButton::A}, false, "Splash"},
      {"down twice: resume again", {PadButton::DPadDown, PadButton::DPadUp}, true, "Game"},
      {"X does nothing", {PadButton::X}, true, "Game"},
  };
  for (const Case& c : cases) {
    Start("Game");
    Frames(2);
    Tap(PadButton::Start);
    ASSERT_TRUE(PauseMenu()->game_is_paused) << c.what;
    for (PadButton b : c.presses) Tap(b);
    EXPECT_EQ(world->scene_name(), c.scene) << c.what;
    if (world->scene_name() == "Game") {
      EXPECT_EQ(PauseMenu()->game_is_paused, c.paused) << c.what;
    }
  }
}

TEST_F(PadAndSettingsTest, TheGameOverDisplayAnswersThePad) {
  auto game_over = [&] {
    Start("Game");
    Frames(2);
    LifeController* lives = LifeController::Of(*world, Owner::p1);
    lives->life_count = 1;
    world->Destroy(&Craft(Owner::p1)->game_object());
    lives->PlayerIsDead();
    Frames(40);
    ASSERT_TRUE(GameController::instance->is_game_over);
  };
  game_over();
  Tap(PadButton::A);  // PLAY ON: asks for the rewarded advertisement (none loads here)
  EXPECT_TRUE(Logged("NOT Loaded Interstitial"));
  EXPECT_EQ(world->scene_name(), "Game");
  Tap(PadButton::B);  // RESTART
  EXPECT_EQ(world->scene_name(), "Splash");

  // Once the countdown has run out only RESTART is left: A restarts and no
  // longer asks for an advertisement.
  game_over();
  Frames(9 * 60 + 10);
  Log::Clear();
  Tap(PadButton::A);
  EXPECT_FALSE(Logged("NOT Loaded Interstitial"));
  EXPECT_EQ(world->scene_name(), "Splash");
}

TEST_F(PadAndSettingsTest, TheTitlesSettingsPanelChangesTheStoreByKeys) {
  Start("Splash");
  Frames(2);
  Tap(Key::Tab);
  ASSERT_TRUE(Panel()->is_open);
  struct Step {
    Key key;
    int selected;  // the row chosen afterwards
    Settings stored;
  };
  const auto with = [](auto change) {
    Settings s;
    change(s);
    return s;
  };
  const Step steps[] = {
      {Key::UpArrow, SettingsMenu::kBack, Settings{}},  // up from the top row wraps to BACK
      {Key::DownArrow, SettingsMenu::kMusic, Settings{}},
      {Key::RightArrow, SettingsMenu::kMusic, Settings{}},  // already at 100
      {Key::LeftArrow, SettingsMenu::kMusic, with([](Settings& s) { s.music_volume = 90; })},
      {Key::DownArrow, SettingsMenu::kEffects, with([](Settings& s) { s.music_volume = 90; })},
      {Key::LeftArrow, SettingsMenu::kEffects,
       with([](Settings& s) { s.music_volume = 90, s.effects_volume = 90; })},
      {Key::Return, SettingsMenu::kEffects,
       with([](Settings& s) { s.music_volume = 90, s.effects_volume = 90; })},
      {Key::DownArrow, SettingsMenu::kMute,
       with([](Settings& s) { s.music_volume = 90, s.effects_volume = 90; })},
      {Key::Return, SettingsMenu::kMute,
       with([](Settings& s) { s.music_volume = 90, s.effects_volume = 90, s.mute = true; })},
      {Key::DownArrow, SettingsMenu::kFullscreen,
       with([](Settings& s) { s.music_volume = 90, s.effects_volume = 90, s.mute = true; })},
      {Key::RightArrow, SettingsMenu::kFullscreen, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
       })},
      {Key::DownArrow, SettingsMenu::kTouchControls, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
       })},
      {Key::LeftArrow, SettingsMenu::kTouchControls, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
         s.touch_controls = TouchControlsMode::never;  // auto, one back: round to never
       })},
      {Key::RightArrow, SettingsMenu::kTouchControls, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
       })},
      {Key::Return, SettingsMenu::kTouchControls, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
         s.touch_controls = TouchControlsMode::always;
       })},
      {Key::DownArrow, SettingsMenu::kReduceMotion, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
         s.touch_controls = TouchControlsMode::always;
       })},
      {Key::Return, SettingsMenu::kReduceMotion, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
         s.touch_controls = TouchControlsMode::always, s.reduce_motion = true;
       })},
      {Key::DownArrow, SettingsMenu::kVibration, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
         s.touch_controls = TouchControlsMode::always, s.reduce_motion = true;
       })},
      {Key::Return, SettingsMenu::kVibration, with([](Settings& s) {
         s.music_volume = 90, s.effects_volume = 90, s.mute = true, s.fullscreen = true;
         s.touch_controls = TouchControlsMode::always, s.reduce_motion = true, s.haptics = false;
       })},
  };
  for (const Step& step : steps) {
    Tap(step.key);
    EXPECT_EQ(Panel()->selected, step.selected) << KeyName(step.key);
    EXPECT_TRUE(Stored() == step.stored) << "after " << KeyName(step.key) << " on row " << step.selected;
  }
  EXPECT_EQ(world->Find("TouchValue")->GetComponent<TextLabel>()->text, "ALWAYS");
  EXPECT_EQ(world->Find("ReduceMotionValue")->GetComponent<TextLabel>()->text, "ON");
  EXPECT_EQ(world->Find("VibrationValue")->GetComponent<TextLabel>()->text, "OFF");
  EXPECT_EQ(world->Find("MusicValue")->GetComponent<TextLabel>()->text, "90%");

  // The title's own keys wait while the panel is open; BACK closes it, and
  // the Return that did so starts nothing.
  EXPECT_EQ(world->FindObjectOfType<SplashScreenController>()->current_selected_player, 1);
  Tap(Key::DownArrow);
  EXPECT_EQ(Panel()->selected, SettingsMenu::kBack);
  Tap(Key::Return);
  EXPECT_FALSE(Panel()->is_open);
  EXPECT_EQ(world->scene_name(), "Splash");
  EXPECT_FALSE(Panel()->view->active_self()) << "the panel is hidden";
  Tap(Key::DownArrow);
  EXPECT_EQ(world->FindObjectOfType<SplashScreenController>()->current_selected_player, 2)
      << "the title answers again";
}

TEST_F(PadAndSettingsTest, ThePauseMenusSettingsPanelByPadAndTaps) {
  Start("Game");
  Frames(2);
  Tap(PadButton::Y);
  EXPECT_FALSE(Panel()->is_open) << "the pause menu's SETTINGS is hidden during play";
  Tap(Key::Escape);
  ASSERT_TRUE(PauseMenu()->is_displayed);
  Tap(PadButton::Y);
  ASSERT_TRUE(Panel()->is_open);

  Flick(PadAxis::LeftX, -1.0f);  // music down a step
  Flick(PadAxis::LeftY, -1.0f);  // to effects
  Tap(PadButton::DPadLeft);      // effects down a step
  Tap(PadButton::A);             // A leaves a volume alone
  EXPECT_EQ(Stored().music_volume, 90);
  EXPECT_EQ(Stored().effects_volume, 90);
  TapOn("MuteValue");  // a tap on a value steps it on
  TapOn("FullScreenRaise");
  TapOn("MusicLower");
  EXPECT_EQ(Panel()->selected, SettingsMenu::kMusic) << "the tapped row is the chosen one";
  const Settings s = Stored();
  EXPECT_EQ(s.music_volume, 80);
  EXPECT_TRUE(s.mute);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.music_gain(), 0.0f) << "muted";

  // The pause menu waits below the panel: B closes the panel only, then the
  // pause menu answers again.
  Tap(PadButton::B);
  EXPECT_FALSE(Panel()->is_open);
  EXPECT_TRUE(PauseMenu()->is_displayed);
  Tap(Key::Tab);
  TapOn("BackButton");
  EXPECT_FALSE(Panel()->is_open);
  EXPECT_TRUE(PauseMenu()->is_displayed);
  Tap(Key::Escape);
  EXPECT_FALSE(PauseMenu()->is_displayed);

  // Escape in the panel goes back to the pause menu, not to the game.
  Tap(Key::Escape);
  Tap(Key::Tab);
  ASSERT_TRUE(Panel()->is_open);
  Tap(Key::Escape);
  EXPECT_FALSE(Panel()->is_open);
  EXPECT_TRUE(PauseMenu()->is_displayed);
}

}  // namespace
}  // namespace kestrin
