// The player's settings in the key-value store: defaults, values out of
// range, what a save writes, and that they survive a new run.
#include "platform/core/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrin {
namespace {

TEST(SettingsTest, MissingKeysReadAsDefaults) {
  // A store made without a path begins with no keys.
  KeyValueStore store;
  const Settings s = Settings::Load(store);
  EXPECT_EQ(s, Settings{});
  // The comparison above would hold for any defaults, so these lines pin the actual values.
  EXPECT_EQ(s.music_volume, 100);
  EXPECT_FALSE(s.mute);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.touch_controls, TouchControlsMode::automatic);
  EXPECT_TRUE(s.haptics);
}

TEST(SettingsTest, ValuesOutOfRangeReadAsTheNearestAllowedOne) {
  struct Case {
    const char* key;
    int stored;
    int read;
  };
  // On/off settings are clamped to 0 and 1 like the rest, not tested for non-zero: 7 reads as 1,
  // but -1 reads as 0. The touch control mode is held to 0 to 2, so 9 reads as 2.
  const Case cases[] = {
      {"music_volume", -5, 0},  {"music_volume", 250, 100}, {"effects_volume", 40, 40},
      {"mute", 7, 1},           {"fullscreen", -1, 0},      {"touch_controls", 2, 2},
      {"touch_controls", 9, 2}, {"touch_controls", -3, 0},  {"reduce_motion", 1, 1},
      {"reduce_motion", 4, 1},  {"reduce_motion", -1, 0},   {"haptics", 0, 0},
      {"haptics", 4, 1},
  };
  for (const Case& c : cases) {
    KeyValueStore store;
    store.SetInt(c.key, c.stored);
    const Settings s = Settings::Load(store);
    const std::string key = c.key;
    // The last branch takes any key not named above it as the touch control mode, so a case with a
    // new key needs a branch of its own here.
    const int read = key == "music_volume"     ? s.music_volume
                     : key == "effects_volume" ? s.effects_volume
                     : key == "mute"           ? int(s.mute)
                     : key == "fullscreen"     ? int(s.fullscreen)
                     : key == "reduce_motion"  ? int(s.reduce_motion)
                     : key == "haptics"        ? int(s.haptics)
                                               : int(s.touch_controls);
    EXPECT_EQ(read, c.read) << c.key << " = " << c.stored;
  }
}

TEST(SettingsTest, SaveWritesOnlyWhatChangedAndTheValuesSurviveANewRun) {
  const auto dir = std::filesystem::temp_directory_path() / "kestrin-settings-test";
  // The directory name is fixed, so whatever an aborted run left behind is cleared before the
  // store opens.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "kestrin-save.json";
  {
    KeyValueStore store(file);
    store.SetInt("highscore", 1234);
    Settings s = Settings::Load(store);
    // Saving settings just as they were loaded must not write the defaults out as if the player
    // had chosen them.
    s.Save(store);
    EXPECT_FALSE(store.HasKey("mute")) << "nothing changed, nothing written";
    s.music_volume = 30;
    s.mute = true;
    s.touch_controls = TouchControlsMode::never;
    s.reduce_motion = true;
    s.haptics = false;
    s.Save(store);
  }
  // The first store is gone by now, so these values come from the file.
  KeyValueStore again(file);
  const Settings s = Settings::Load(again);
  EXPECT_EQ(s.music_volume, 30);
  EXPECT_TRUE(s.mute);
  EXPECT_EQ(s.touch_controls, TouchControlsMode::never);
  EXPECT_TRUE(s.reduce_motion);
  EXPECT_FALSE(s.haptics);
  EXPECT_EQ(s.effects_volume, 100);
  EXPECT_EQ(again.GetInt("highscore"), 1234) << "the settings share the store with the scores";
  std::filesystem::remove_all(dir);
}

TEST(SettingsTest, MuteSilencesBothAndVolumesFollowASquaredCurve) {
  Settings s;
  s.music_volume = 50;
  s.effects_volume = 100;
  // The gain is the volume's fraction squared: 50 of 100 gives 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(s.music_gain(), 0.25f);
  EXPECT_FLOAT_EQ(s.effects_gain(), 1.0f);
  s.mute = true;
  EXPECT_FLOAT_EQ(s.music_gain(), 0.0f);
  EXPECT_FLOAT_EQ(s.effects_gain(), 0.0f);
}

// Readers every frame keep what they read while the store's stamp stays the
// same, so it must move with every change, and only then.
TEST(SettingsTest, TheStoresStampMovesWithEveryChangeAndOnlyThen) {
  KeyValueStore store;
  KeyValueStore other;
  // Even two stores without keys differ in stamp, so a reader switched from one to the other does
  // not keep stale values.
  EXPECT_NE(store.stamp(), other.stamp());
  std::uint64_t seen = store.stamp();
  // Compares with the stamp last seen and then remembers the new one, so each call answers only
  // for the steps since the call before.
  const auto moved = [&] {
    const bool m = store.stamp() != seen;
    seen = store.stamp();
    return m;
  };
  store.SetInt(Settings::kReduceMotion, 1);
  EXPECT_TRUE(moved());
  store.SetInt(Settings::kReduceMotion, 1);  // the same value: nothing changed
  EXPECT_FALSE(moved());
  store.DeleteKey("absent");
  EXPECT_FALSE(moved());
  store.DeleteKey(Settings::kReduceMotion);
  EXPECT_TRUE(moved());
  store.BeginSandbox();
  store.SetInt(Settings::kMute, 1);
  // Changes in a sandbox count too, since readers see them while it lasts.
  EXPECT_TRUE(moved());
  store.EndSandbox();  // the values from before come back
  // Ending the sandbox takes the mute key away again, so a reader that kept the sandbox's value
  // has to be told to read afresh.
  EXPECT_TRUE(moved());
  EXPECT_FALSE(Settings::Load(store).mute);
}

}  // namespace
}  // namespace kestrin
