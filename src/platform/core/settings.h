#pragma once
// The player's settings, kept as integers in the key-value store beside the
// high score, so they hold from one run to the next:
//
//   "music_volume"    0..100, percent of the music's authored loudness
//   "effects_volume"  0..100, the same for every other sound
//   "mute"            0 or 1
//   "fullscreen"      0 or 1
//   "touch_controls"  0 = show them on the first touch, 1 = always, 2 = never
//   "reduce_motion"   0 or 1: no screen shake and no flashes
//   "haptics"         0 or 1: a short vibration at the craft's death and at a
//                     bonus life, where the device has one (a phone's browser)
//
// A missing key reads as its default; a value out of range (a hand-edited
// file) reads as the nearest allowed one. The backend applies them at start
// and whenever they change; the settings panel of the menus changes them.
#include <string>

#include "platform/core/key_value_store.h"

namespace kestrin {

enum class TouchControlsMode { automatic = 0, always = 1, never = 2 };

struct Settings {
  static constexpr const char* kMusicVolume = "music_volume";
  static constexpr const char* kEffectsVolume = "effects_volume";
  static constexpr const char* kMute = "mute";
  static constexpr const char* kFullscreen = "fullscreen";
  static constexpr const char* kTouchControls = "touch_controls";
  static constexpr const char* kReduceMotion = "reduce_motion";
  static constexpr const char* kHaptics = "haptics";
  static constexpr int kMaxVolume = 100;

  int music_volume = 100;
  int effects_volume = 100;
  bool mute = false;
  bool fullscreen = false;
  TouchControlsMode touch_controls = TouchControlsMode::automatic;
  bool reduce_motion = false;
  bool haptics = true;

  static Settings Load(const KeyValueStore& store);
  // Writes the values that differ from the store's (each write is a save).
  void Save(KeyValueStore& store) const;

  // Loudness factors for the mixer: 0 when muted; the percentages follow a
  // squared curve so that the steps sound even (50 % is about -12 dB).
  float music_gain() const { return Gain(music_volume); }
  float effects_gain() const { return Gain(effects_volume); }

  bool operator==(const Settings&) const = default;

 private:
  float Gain(int volume) const {
    if (mute) return 0.0f;
    const float v = static_cast<float>(volume) / kMaxVolume;
    return v * v;
  }
};

}  // namespace kestrin
