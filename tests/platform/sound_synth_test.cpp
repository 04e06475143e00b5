// The sound format: effects and scores become clips of the right length,
// the same every time, and broken sound texts are reported by file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "platform/makers/sound_synth.h"

namespace kestrin {
namespace {

std::map<std::string, AudioClip> Read(const std::string& text, std::vector<std::string>& errors) {
  std::map<std::string, AudioClip> out;
  for (auto& c : SoundSynth::Read({{"sound/x.txt", text}}, errors)) out[c.name] = std::move(c);
  return out;
}

int Peak(const AudioClip& c) {
  int peak = 0;
  for (auto s : c.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(SoundSynthTest, EffectsAndMusicHaveTheirLengthsAndAreRepeatable) {
  const char* text = R"(
sound zap
wave noise
envelope 0.01 0.05 0.04   # 0.1 s
pitch 900
slide 100
volume 0.5

music tune
tempo 120                 # 4 steps a beat: 0.125 s a step
pulse duty 0.25 volume 0.3
| C4 - E4 - | G4 - - . |
noise volume 0.2 decay 0.02
| x . x . |
)";
  std::vector<std::string> errors;
  auto clips = Read(text, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  const AudioClip& zap = clips.at("zap");
  EXPECT_EQ(zap.sample_rate, 44100);
  EXPECT_NEAR(zap.length(), 0.1f, 1e-4f);
  EXPECT_GT(Peak(zap), 8000);           // loud enough to hear
  EXPECT_LE(Peak(zap), 32767 / 2 + 1);  // and no louder than its volume
  // 8 steps of the longest channel; the one-bar drum repeats under it.
  EXPECT_NEAR(clips.at("tune").length(), 1.0f, 1e-4f);
  // The last step rests: the score ends in silence, so the loop is clean.
  const auto& tune = clips.at("tune").samples();
  EXPECT_EQ(tune.back(), 0);

  std::vector<std::string> again_errors;
  EXPECT_EQ(Read(text, again_errors).at("zap").samples(), zap.samples());
  EXPECT_EQ(SoundSynth::NoteFrequency("A4"), 440.0);
  EXPECT_NEAR(SoundSynth::NoteFrequency("C#5"), 554.365, 1e-3);
  EXPECT_NEAR(SoundSynth::NoteFrequency("Bb3"), 233.082, 1e-3);
  EXPECT_LT(SoundSynth::NoteFrequency("H2"), 0.0);
}

TEST(SoundSynthTest, SoundsStartWithoutAClickAndAreNeverClipped) {
  const char* text = R"(
sound loud
wave square
envelope 0 0.1 0.1
punch 1                   # twice the volume at the start of the sustain
pitch 220
volume 1

music stack
tempo 120
pulse volume 0.8
| A4 - - - |
pulse volume 0.8
| E5 - - - |
)";
  std::vector<std::string> errors;
  auto clips = Read(text, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  for (const char* name : {"loud", "stack"}) {
    SCOPED_TRACE(name);
    const AudioClip& c = clips.at(name);
    // Turned down as a whole to just below full scale, not cut off at it.
    EXPECT_LT(Peak(c), 32767);
    EXPECT_GT(Peak(c), 31000);
    // A square wave at full volume still rises from silence.
    EXPECT_LT(std::abs(c.samples()[0]), 100);
    EXPECT_LT(std::abs(c.samples()[10]), 32767 / 4);
  }
  // The punch is still there: the start is louder than the end of the sustain.
  const auto& loud = clips.at("loud").samples();
  auto level_at = [&](double seconds) {
    int peak = 0;
    const auto from = static_cast<std::size_t>(seconds * 44100);
    for (std::size_t i = from; i < from + 441; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(loud[i])));
    return peak;
  };
  EXPECT_GT(level_at(0.01), level_at(0.09) * 3 / 2);
}

TEST(SoundSynthTest, AChannelsVibratoSetsInAfterTheStartOfEachNote) {
  auto note = [](const std::string& vibrato) {
    std::vector<std::string> errors;
    auto clips = Read("music m\ntempo 60\npulse volume 0.5" + vibrato + "\n| A4 - - - |\n", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return clips.at("m").samples();
  };
  const auto plain = note("");
  const auto wavering = note(" vibrato 1");
  ASSERT_EQ(plain.size(), wavering.size());
  const std::size_t onset = 44100 * 15 / 100;  // 0.15 s
  for (std::size_t i = 0; i < onset; ++i) ASSERT_EQ(plain[i], wavering[i]) << i;
  // Later the pitch swings: the square wave's edges fall elsewhere.
  std::size_t differ = 0;
  for (std::size_t i = onset; i < plain.size(); ++i) differ += plain[i] != wavering[i];
  EXPECT_GT(differ, (plain.size() - onset) / 10);
}

TEST(SoundSynthTest, BrokenSoundNamesFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"sound a\nwave blip\n", "sound/x.txt:2: unknown wave 'blip'"},
      {"sound a\nenvelope 0 0.1\n", "sound/x.txt:2: expected 'envelope ATTACK SUSTAIN DECAY'"},
      {"sound a\nvolume 2\n", "sound/x.txt:2: volume: expected a number from 0 to 1"},
      {"sound a\nenvelope 0 0 0\n", "sound/x.txt:1: sound 'a' lasts"},
      {"sound a\nloudness 3\n", "sound/x.txt:2: unknown sound line 'loudness'"},
      {"music m\n| C4 |\n", "sound/x.txt:2: notes before any channel"},
      {"music m\npulse\n| C4 H4 |\n", "sound/x.txt:3: 'H4' is not a note"},
      {"music m\npulse\n| C4 - - |\nnoise\n| x x |\n", "sound/x.txt:4: channel has 2 steps; it must divide"},
      {"music m\npulse wobble 3\n| C4 |\n", "sound/x.txt:2: unknown channel setting 'wobble'"},
      {"music m\npulse vibrato 3\n| C4 |\n", "sound/x.txt:2: vibrato: expected a number from 0 to 2"},
      {"music m\ntempo 5\n", "sound/x.txt:2: tempo: expected a number from 20 to 600"},
      {"music m\n", "sound/x.txt:1: music 'm' has no notes"},
      {"beep\n", "sound/x.txt:1: expected 'sound NAME' or 'music NAME'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> errors;
    Read(c.text, errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
  }
}

}  // namespace
}  // namespace kestrin
