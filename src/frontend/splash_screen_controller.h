#pragma once
// The title screen: one or two players, chosen with the keys (either mover
// key switches between 1 and 2 and plays the key-press sound) or by tapping
// a row; the selector key (or the start button) stores the choice under
// "player_count" and loads the game scene, build index 1. A switch and a
// confirm in the same frame act in that order, so the new choice is stored.
// Each PlayerSelector's marker shows only while its count is selected.
// A game controller works it too: any pad's d-pad or stick up or down
// switches, `pad_confirm` (A) or `pad_start` (Start) starts. While the settings panel or the
// WATCH list is open the title leaves the input to it.
//
// The daily challenge (StartDaily, the DAILY button): a one-player game whose
// random numbers are seeded from the run's date (DailySeed), the same game for
// every player that day. `daily_label` shows the day's best daily score
// ("daily_best" of "daily_date" in the store) when there is one.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/ref.h"
#include "shared/player_count.h"

namespace kestrin {

class PlayerSelector;
class ReplayList;
class SettingsMenu;
class TextLabel;

class SplashScreenController : public Component {
 public:
  static constexpr int kScreenWidth = 450;
  static constexpr int kScreenHeight = 800;
  static constexpr int kGameScene = 1;
  static constexpr const char* kPlayerCountKey = kestrin::kPlayerCountKey;

  Key mover_up = Key::None;
  Key mover_down = Key::None;
  Key selector = Key::None;
  PadButton pad_confirm = PadButton::A;
  PadButton pad_start = PadButton::Start;
  const AudioClip* keypress_clip = nullptr;
  Ref<AudioSource> my_audio_source;
  int current_selected_player = 1;
  std::vector<Ref<PlayerSelector>> player_selectors;
  Ref<TextLabel> daily_label;

  // Ends the application (the quit control).
  void OnClickQuit();
  // Selects `players` (1 or 2) as a tap on its row does.
  void SelectPlayers(int players);
  // Stores the selection and starts the game, as the selector key does.
  void StartGame();
  // Starts the day's daily challenge.
  void StartDaily();

  static void Bind(Binding<SplashScreenController>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void UpdateHighlight();
  void SwitchSelection();

  Ref<SettingsMenu> settings_;
  Ref<ReplayList> replays_;
};

}  // namespace kestrin
