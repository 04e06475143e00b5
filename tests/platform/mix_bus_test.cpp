// The mix bus: nothing it renders reaches full scale however much plays at
// once, quiet sounds pass untouched, the music dips under loud effects by a
// bounded amount and comes back, and handles, voices and pitch behave.
#include "platform/audio/mix_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrin {
namespace {

constexpr int kRate = 44100;

// A sine of `seconds` at `level` of full scale.
std::vector<std::int16_t> Sine(float seconds, float level, float hz = 440.0f) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<std::int16_t>(std::lround(level * 32767 * std::sin(2 * M_PI * hz * i / kRate)));
  }
  return s;
}

// A square wave of `seconds` at `level` of full scale.
std::vector<std::int16_t> Square(float seconds, float level, float hz = 220.0f) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * kRate));
  const int half = static_cast<int>(kRate / hz / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<std::int16_t>(((i / half) % 2 ? -1 : 1) * level * 32767);
  }
  return s;
}

float Peak(const std::vector<float>& v) {
  float p = 0.0f;
  for (float x : v) p = std::max(p, std::fabs(x));
  return p;
}

float Rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]) * v[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

TEST(MixBusTest, NothingReachesFullScaleWhateverPlaysAtOnce) {
  const auto loud = Square(1.0f, 1.0f);
  struct Case {
    const char* what;
    int effects;
    int music;
  };
  for (const Case& c : {Case{"one full-scale effect", 1, 0}, Case{"eight at once", 8, 0},
                        Case{"every voice", MixBus::kVoices, 0}, Case{"music under four effects", 4, 1},
                        Case{"music alone", 0, 1}}) {
    MixBus bus(kRate);
    for (int i = 0; i < c.effects; ++i) bus.Play(loud.data(), loud.size(), kRate, false, 1.0f, 1.0f, false);
    for (int i = 0; i < c.music; ++i) bus.Play(loud.data(), loud.size(), kRate, true, 1.0f, 1.0f, true);
    std::vector<float> out(kRate);
    bus.Render(out.data(), kRate);
    EXPECT_LE(Peak(out), MixBus::kCeiling) << c.what;
    std::vector<std::int16_t> pcm(kRate);
    bus.Render(pcm.data(), kRate);
    for (std::int16_t s : pcm) ASSERT_LT(std::abs(static_cast<int>(s)), 32767) << c.what;
  }
}

TEST(MixBusTest, QuietSoundsPassUntouched) {
  // Below the ceiling the limiter does nothing: an effect comes out at its
  // level times the effects' headroom, the music at its own level.
  const auto quiet = Sine(0.5f, 0.5f);
  for (bool music : {false, true}) {
    MixBus bus(kRate);
    bus.Play(quiet.data(), quiet.size(), kRate, false, 1.0f, 1.0f, music);
    std::vector<float> out(kRate / 4);
    bus.Render(out.data(), static_cast<int>(out.size()));
    // Once the DC block has settled (its start on a sudden sine is small).
    const std::vector<float> settled(out.begin() + kRate / 8, out.end());
    const float want = 0.5f * (music ? 1.0f : MixBus::kEffectsHeadroom);
    EXPECT_NEAR(Peak(settled), want, 0.005f) << (music ? "music" : "effect");
    EXPECT_FLOAT_EQ(bus.limiter_gain(), 1.0f);
  }
}

TEST(MixBusTest, MusicDipsUnderALoudEffectByABoundedAmountAndComesBack) {
  const auto music = Square(4.0f, 0.2f, 440.0f);
  const auto blast = Square(0.5f, 1.0f, 110.0f);
  MixBus bus(kRate);
  bus.Play(music.data(), music.size(), kRate, true, 1.0f, 1.0f, true);
  std::vector<float> out(3 * kRate);
  std::vector<float> music_part(out.size());
  bus.Render(out.data(), kRate / 2, music_part.data());  // music alone
  EXPECT_FLOAT_EQ(bus.duck_gain(), 1.0f);
  bus.Play(blast.data(), blast.size(), kRate, false, 1.0f, 1.0f, false);
  bus.Render(out.data() + kRate / 2, kRate / 2, music_part.data() + kRate / 2);
  const float ducked = bus.duck_gain();
  EXPECT_LT(ducked, 0.9f) << "the music dips under the blast";
  EXPECT_GE(ducked, std::pow(10.0f, -MixBus::kMaxDuckDb / 20.0f) - 1e-4f) << "but is not buried";
  bus.Render(out.data() + kRate, 2 * kRate, music_part.data() + kRate);
  EXPECT_FLOAT_EQ(bus.duck_gain(), 1.0f) << "and comes back once the blast is over";

  const float before = Rms(music_part, kRate / 4, kRate / 2);
  const float during = Rms(music_part, kRate / 2 + kRate / 10, kRate);
  const float after = Rms(music_part, 2 * kRate, 3 * kRate);
  const float dip_db = 20.0f * std::log10(during / before);
  EXPECT_LT(dip_db, -1.0f);
  EXPECT_GT(dip_db, -MixBus::kMaxDuckDb - 1.5f) << "the limiter's share included";
  EXPECT_NEAR(after, before, before * 0.01f);
}

TEST(MixBusTest, HandlesVoicesAndPitch) {
  const auto clip = Square(0.1f, 0.1f);
  MixBus bus(kRate);
  const int first = bus.Play(clip.data(), clip.size(), kRate, false, 1.0f, 1.0f, false);
  std::vector<float> out(clip.size());
  bus.Render(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(bus.playing(), 0) << "a clip ends by itself";
  // An old handle never stops a later play on the same voice.
  const int second = bus.Play(clip.data(), clip.size(), kRate, false, 1.0f, 1.0f, false);
  EXPECT_NE(first, second);
  bus.Stop(first);
  EXPECT_EQ(bus.playing(), 1);
  bus.Stop(second);
  EXPECT_EQ(bus.playing(), 0);

  // Twice the pitch, half the length.
  bus.Play(clip.data(), clip.size(), kRate, false, 1.0f, 2.0f, false);
  bus.Render(out.data(), static_cast<int>(clip.size() / 2) - 2);
  EXPECT_EQ(bus.playing(), 1);
  bus.Render(out.data(), 4);
  EXPECT_EQ(bus.playing(), 0);

  // With every voice busy, the oldest effect gives way; the music never does.
  bus.Play(clip.data(), clip.size(), kRate, true, 1.0f, 1.0f, true);
  for (int i = 1; i < MixBus::kVoices; ++i)
    bus.Play(clip.data(), clip.size(), kRate, false, 1.0f, 1.0f, false);
  for (int i = 0; i < 2 * MixBus::kVoices; ++i) {
    EXPECT_GE(bus.Play(clip.data(), clip.size(), kRate, false, 1.0f, 1.0f, false), 0);
  }
  EXPECT_EQ(bus.playing(), MixBus::kVoices);
  bus.StopEffects();
  EXPECT_EQ(bus.playing(), 1) << "the looping music stays";
}

}  // namespace
}  // namespace kestrin
