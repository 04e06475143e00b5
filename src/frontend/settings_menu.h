#pragma once
// The settings panel of the title and pause menus. Its rows: music volume,
// effects volume, mute, full screen, the on-screen touch controls (auto,
// always, never), reduce motion (no shake, no flashes), vibration (the haptic
// pulses, on or off), then BACK. Every change is written to the store at once:
// the window applies the volumes and full screen before the next picture,
// and the touch controls read the setting every frame (core/settings.h).
//
// Open shows `view` (kept inactive while the panel is closed). While open,
// the panel takes the menu input:
//   - the mover keys, or any pad's d-pad or stick up and down, choose a row;
//   - `lower` / `raise` (left / right, on the keys or a pad) change its value:
//     volumes in steps of 10 between 0 and 100, mute, full screen and
//     reduce motion on or off, the touch controls through auto, always, never (round);
//   - `confirm` (or a pad's A) steps a switch or a list on, and on BACK
//     closes the panel; a volume row leaves it to left and right;
//   - `back` (or a pad's B) closes the panel.
// Taps reach the same through the panel's buttons (Select, Lower, Raise,
// Close, with the row as their argument). The shown values are read from
// the store every frame, so a change from elsewhere (F11) shows too.
//
// The menus below (title, pause, game controller) leave their keys alone
// while TakesInput(), which also holds in the frame the panel closed, so the
// key that closed it does not act twice.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/ref.h"
#include "platform/core/settings.h"
#include "platform/ui/text_label.h"
#include "shared/menus.h"

namespace kestrin {

class SettingsMenu : public SettingsPanel {
 public:
  enum Row {
    kMusic = 0,
    kEffects,
    kMute,
    kFullscreen,
    kTouchControls,
    kReduceMotion,
    kVibration,
    kBack,
    kRowCount
  };
  static constexpr int kVolumeStep = 10;

  Ref<GameObject> view;
  // The value label of each settings row, in row order (BACK has none).
  std::vector<Ref<TextLabel>> values;
  // One marker per row, BACK included: shown on the chosen row only.
  std::vector<Ref<GameObject>> markers;
  Key move_up = Key::UpArrow;
  Key move_down = Key::DownArrow;
  Key lower = Key::LeftArrow;
  Key raise = Key::RightArrow;
  Key confirm = Key::Return;
  Key back = Key::Escape;
  PadButton pad_confirm = PadButton::A;
  PadButton pad_back = PadButton::B;
  // Played on every change (at the new effects volume) and move.
  const AudioClip* change_clip = nullptr;
  bool is_open = false;
  int selected = kMusic;

  // Shows the panel with the first row chosen.
  void Open();
  void Close();
  // Chooses a row (a tap on it).
  void Select(int row);
  // One step down or up on a row's value; the row becomes the chosen one.
  void Lower(int row);
  void Raise(int row);
  // The panel is open, or closed this frame.
  bool TakesInput() const override;

  static void Bind(Binding<SettingsMenu>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void Step(int row, int direction);
  void Refresh();
  void Feedback();

  std::uint64_t opened_frame_ = 0;
  std::uint64_t closed_frame_ = 0;
  bool closed_once_ = false;
};

}  // namespace kestrin
