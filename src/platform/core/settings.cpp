/*
 * Loads the settings through one clamping reader, and saves by loading again and writing the
 * fields that differ.
 */
#include "platform/core/settings.h"

#include <algorithm>

namespace kestrin {
namespace {

int Read(const KeyValueStore& store, const char* key, int fallback, int low, int high) {
  return std::clamp(store.GetInt(key, fallback), low, high);
}

}  // namespace

Settings Settings::Load(const KeyValueStore& store) {
  const Settings defaults;
  Settings s;
  s.music_volume = Read(store, kMusicVolume, defaults.music_volume, 0, kMaxVolume);
  s.effects_volume = Read(store, kEffectsVolume, defaults.effects_volume, 0, kMaxVolume);
  // The literal fallbacks from here on must match the member initializers in the header, or a
  // missing key would load as something else than a default Settings.
  s.mute = Read(store, kMute, 0, 0, 1) == 1;
  s.fullscreen = Read(store, kFullscreen, 0, 0, 1) == 1;
  // Clamping before the cast keeps the value a declared mode: a stored 7 becomes 2, never.
  s.touch_controls = static_cast<TouchControlsMode>(Read(store, kTouchControls, 0, 0, 2));
  s.reduce_motion = Read(store, kReduceMotion, 0, 0, 1) == 1;
  s.haptics = Read(store, kHaptics, 1, 0, 1) == 1;
  return s;
}

void Settings::Save(KeyValueStore& store) const {
  // Only what differs from what the store reads as now (each write is a save).
  const Settings now = Load(store);
  // Compared with the clamped reading: a stored 250 reads as 100, so it stays in the store while
  // music_volume is 100.
  if (now.music_volume != music_volume) store.SetInt(kMusicVolume, music_volume);
  if (now.effects_volume != effects_volume) store.SetInt(kEffectsVolume, effects_volume);
  if (now.mute != mute) store.SetInt(kMute, mute ? 1 : 0);
  if (now.fullscreen != fullscreen) store.SetInt(kFullscreen, fullscreen ? 1 : 0);
  if (now.touch_controls != touch_controls) store.SetInt(kTouchControls, static_cast<int>(touch_controls));
  if (now.reduce_motion != reduce_motion) store.SetInt(kReduceMotion, reduce_motion ? 1 : 0);
  if (now.haptics != haptics) store.SetInt(kHaptics, haptics ? 1 : 0);
}

}  // namespace kestrin
