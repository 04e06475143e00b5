/*
 * Runs the settings panel, with the store as the one source of truth. Keys, pad and buttons end in
 * Step, which loads the settings, changes one row, saves only if something differs, and redraws
 * through Refresh. Refresh loads them again, so the panel holds no copy that could go stale. The
 * open and close frame numbers keep one key press from acting both here and in the menu below.
 */
#include "frontend/settings_menu.h"

#include <algorithm>

#include "platform/core/world.h"

namespace kestrin {
namespace {

const char* TouchName(TouchControlsMode mode) {
  switch (mode) {
    case TouchControlsMode::always:
      return "ALWAYS";
    case TouchControlsMode::never:
      return "NEVER";
    case TouchControlsMode::automatic:
      break;
  }
  return "AUTO";
}

std::string Percent(int volume) { return std::to_string(volume) + "%"; }

}  // namespace

void SettingsMenu::Bind(Binding<SettingsMenu>& b) {
  b.Field("view", &SettingsMenu::view);
  b.Field("values", &SettingsMenu::values);
  b.Field("markers", &SettingsMenu::markers);
  b.Field("move_up", &SettingsMenu::move_up);
  b.Field("move_down", &SettingsMenu::move_down);
  b.Field("lower", &SettingsMenu::lower);
  b.Field("raise", &SettingsMenu::raise);
  b.Field("confirm", &SettingsMenu::confirm);
  b.Field("back", &SettingsMenu::back);
  b.Field("pad_confirm", &SettingsMenu::pad_confirm);
  b.Field("pad_back", &SettingsMenu::pad_back);
  b.Field("change_clip", &SettingsMenu::change_clip);
  b.State("is_open", &SettingsMenu::is_open);
  b.State("selected", &SettingsMenu::selected);
  b.Operation("Open", &SettingsMenu::Open);
  b.Operation("Close", &SettingsMenu::Close);
  b.Operation("Select", &SettingsMenu::Select);
  b.Operation("Lower", &SettingsMenu::Lower);
  b.Operation("Raise", &SettingsMenu::Raise);
}

void SettingsMenu::OnCreate() {
  is_open = false;
  if (view) view->SetActive(false);
}

bool SettingsMenu::TakesInput() const {
  // closed_once_ tells a real close in frame 0 from the initial value of closed_frame_, which is 0
  // as well.
  return is_open || (closed_once_ && closed_frame_ == world().frame_count());
}

void SettingsMenu::Open() {
  if (is_open) return;
  is_open = true;
  opened_frame_ = world().frame_count();
  selected = kMusic;
  if (view) view->SetActive(true);
  Refresh();
}

void SettingsMenu::Close() {
  if (!is_open) return;
  is_open = false;
  closed_once_ = true;
  closed_frame_ = world().frame_count();
  if (view) view->SetActive(false);
}

void SettingsMenu::Select(int row) {
  if (row < 0 || row >= kRowCount) return;
  selected = row;
  Refresh();
}

void SettingsMenu::Lower(int row) { Step(row, -1); }
void SettingsMenu::Raise(int row) { Step(row, +1); }

// Works only while the panel is open, so a late button call cannot alter a setting. The row is
// chosen first, even when its value then stays the same.
void SettingsMenu::Step(int row, int direction) {
  if (!is_open || row < 0 || row >= kRowCount) return;
  selected = row;
  KeyValueStore& store = world().store();
  Settings s = Settings::Load(store);
  const Settings before = s;
  switch (row) {
    case kMusic:
      // The clamp holds the ends: 100 raised stays 100, and a stored 95 goes to 100 rather than
      // 105.
      s.music_volume = std::clamp(s.music_volume + direction * kVolumeStep, 0, Settings::kMaxVolume);
      break;
    case kEffects:
      s.effects_volume = std::clamp(s.effects_volume + direction * kVolumeStep, 0, Settings::kMaxVolume);
      break;
    case kMute:
      // A switch has two states, so lower and raise both flip it and `direction` is not used.
      s.mute = !s.mute;
      break;
    case kFullscreen:
      s.fullscreen = !s.fullscreen;
      break;
    case kTouchControls:
      // Adding 3 keeps the sum from going negative, so the three modes wrap both ways: 0 lowered
      // gives (0 + 3 - 1) % 3 = 2, and 2 raised gives (2 + 3 + 1) % 3 = 0.
      s.touch_controls =
          static_cast<TouchControlsMode>((static_cast<int>(s.touch_controls) + 3 + direction) % 3);
      break;
    case kReduceMotion:
      s.reduce_motion = !s.reduce_motion;
      break;
    case kVibration:
      s.haptics = !s.haptics;
      break;
    default:
      break;
  }
  // A volume already at its end, or the BACK row, leaves the settings equal: nothing is written
  // and no sound plays.
  if (s != before) {
    s.Save(store);
    Feedback();
  }
  Refresh();
}

void SettingsMenu::Update() {
  if (!is_open) return;
  Refresh();                                           // the store may have changed elsewhere (F11)
  if (opened_frame_ == world().frame_count()) return;  // the press that opened the panel
  const Input& input = world().input();
  const PadSteering pad = input.PadSteerDown(kAnyPad);
  if (input.GetKeyDown(back) || input.GetPadButtonDown(kAnyPad, pad_back)) {
    Close();
    return;
  }
  if (input.GetKeyDown(move_up) || pad.up) {
    // Wraps upward without a negative operand: from row 0, (0 + 8 - 1) % 8 = 7, which is BACK.
    selected = (selected + kRowCount - 1) % kRowCount;
    Feedback();
  } else if (input.GetKeyDown(move_down) || pad.down) {
    selected = (selected + 1) % kRowCount;
    Feedback();
  }
  // Runs after the move, so a move and a change in the same frame act on the newly chosen row.
  if (input.GetKeyDown(lower) || pad.left) Lower(selected);
  if (input.GetKeyDown(raise) || pad.right) Raise(selected);
  if (input.GetKeyDown(confirm) || input.GetPadButtonDown(kAnyPad, pad_confirm)) {
    if (selected == kBack) {
      Close();
      return;
    }
    // Confirm has no direction, so it steps switches and the touch mode forward by way of Raise;
    // the volume rows ignore it.
    if (selected != kMusic && selected != kEffects) Raise(selected);
  }
  Refresh();
}

void SettingsMenu::Refresh() {
  const Settings s = Settings::Load(world().store());
  const std::string texts[] = {Percent(s.music_volume),     Percent(s.effects_volume),
                               s.mute ? "ON" : "OFF",       s.fullscreen ? "ON" : "OFF",
                               TouchName(s.touch_controls), s.reduce_motion ? "ON" : "OFF",
                               s.haptics ? "ON" : "OFF"};
  // Stops at the shorter of the two lists, so `values` may hold fewer or more labels than the
  // seven texts. The order of `texts` must follow the Row enum.
  for (std::size_t i = 0; i < values.size() && i < std::size(texts); ++i) {
    if (values[i]) values[i]->text = texts[i];
  }
  for (std::size_t i = 0; i < markers.size(); ++i) {
    if (markers[i]) markers[i]->SetActive(static_cast<int>(i) == selected);
  }
}

void SettingsMenu::Feedback() {
  if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(change_clip);
}

}  // namespace kestrin
