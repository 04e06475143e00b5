#include "platform/audio/mix_bus.h"

#include <algorithm>
#include <cmath>

namespace kestrin {
namespace {

constexpr float kDuckAttackSeconds = 0.005f;
constexpr float kDuckReleaseSeconds = 0.25f;

float Coefficient(float seconds, int rate) {
  return 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(rate)));
}

// The handle names the play, not just the voice: an old handle never stops
// a later sound on the same voice.
int HandleOf(int voice, std::uint64_t generation) {
  return static_cast<int>((generation % (1u << 20)) * MixBus::kVoices + static_cast<std::uint64_t>(voice));
}

}  // namespace

MixBus::MixBus(int output_rate) { SetOutputRate(output_rate); }

void MixBus::SetOutputRate(int rate) {
  output_rate_ = rate > 0 ? rate : 44100;
  attack_coeff_ = Coefficient(kDuckAttackSeconds, output_rate_);
  release_coeff_ = Coefficient(kDuckReleaseSeconds, output_rate_);
  limiter_release_ = Coefficient(kReleaseSeconds, output_rate_);
  dc_pole_ = 1.0f - 2.0f * 3.14159265f * 20.0f / static_cast<float>(output_rate_);
  const auto look_ahead =
      static_cast<std::size_t>(std::lround(kLookAheadSeconds * static_cast<float>(output_rate_)));
  delay_.assign(std::max<std::size_t>(look_ahead, 1), 0.0f);
  music_delay_.assign(delay_.size(), 0.0f);
  peak_window_.assign(delay_.size(), 0.0f);
  delay_at_ = 0;
  for (Voice& v : voices_) v.step = static_cast<double>(v.pitch) * v.rate / output_rate_;
}

int MixBus::Play(const std::int16_t* samples, std::size_t count, int rate, bool loop, float volume,
                 float pitch, bool music) {
  if (!samples || count == 0 || rate <= 0) return -1;
  int chosen = -1;
  for (int i = 0; i < kVoices; ++i) {
    if (!voices_[i].active) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0) {
    // Every voice busy: the oldest effect that does not loop gives way.
    std::uint64_t oldest = ~std::uint64_t{0};
    for (int i = 0; i < kVoices; ++i) {
      const Voice& v = voices_[i];
      if (!v.music && !v.loop && v.generation < oldest) {
        oldest = v.generation;
        chosen = i;
      }
    }
    if (chosen < 0) return -1;
  }
  Voice& v = voices_[chosen];
  v.samples = samples;
  v.count = count;
  v.rate = rate;
  v.position = 0.0;
  v.pitch = std::max(pitch, 0.01f);
  v.step = static_cast<double>(v.pitch) * rate / output_rate_;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.loop = loop;
  v.music = music;
  v.active = true;
  v.generation = next_generation_++;
  return HandleOf(chosen, v.generation);
}

void MixBus::Stop(int handle) {
  if (handle < 0) return;
  Voice& v = voices_[handle % kVoices];
  if (v.active && HandleOf(handle % kVoices, v.generation) == handle) v.active = false;
}

void MixBus::StopAll() {
  for (Voice& v : voices_) v.active = false;
}

void MixBus::StopEffects() {
  for (Voice& v : voices_) {
    if (!(v.music && v.loop)) v.active = false;
  }
}

void MixBus::SetGains(float music, float effects) {
  music_gain_ = std::clamp(music, 0.0f, 1.0f);
  effects_gain_ = std::clamp(effects, 0.0f, 1.0f);
}

void MixBus::SetPaused(bool paused) { paused_ = paused; }

int MixBus::playing() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active ? 1 : 0;
  return n;
}

// The next sample before the limiter: each voice read at its position
// (linear between the clip's samples), music ducked under the effects.
float MixBus::NextDry(float& effects_level, float& music_level) {
  float music = 0.0f;
  float effects = 0.0f;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const auto i = static_cast<std::size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(i));
    const float a = v.samples[i];
    const std::size_t next = i + 1 < v.count ? i + 1 : (v.loop ? 0 : i);
    const float b = v.samples[next];
    const float s = (a + (b - a) * frac) * (v.volume / 32768.0f);
    (v.music ? music : effects) += s;
    v.position += v.step;
    if (v.position >= static_cast<double>(v.count)) {
      if (v.loop) {
        v.position = std::fmod(v.position, static_cast<double>(v.count));
      } else {
        v.active = false;
      }
    }
  }
  music = music_dc_(music, dc_pole_);
  effects = effects_dc_(effects, dc_pole_) * effects_gain_ * kEffectsHeadroom;
  effects_level = std::fabs(effects);
  music_level = music * music_gain_ * duck_gain_;
  return music_level + effects;
}

void MixBus::Render(float* out, int frames, float* music_part) {
  for (int n = 0; n < frames; ++n) {
    if (paused_) {
      out[n] = 0.0f;
      if (music_part) music_part[n] = 0.0f;
      continue;
    }
    float level = 0.0f;
    float music = 0.0f;
    const float dry = NextDry(level, music);

    // Duck: follow the effects' level; above the threshold the music goes
    // down by as many dB as the effects are above it, up to kMaxDuckDb.
    const float coeff = level > effects_follower_ ? attack_coeff_ : release_coeff_;
    effects_follower_ += (level - effects_follower_) * coeff;
    if (effects_follower_ > kDuckThreshold) {
      const float duck_db = std::min(kMaxDuckDb, 20.0f * std::log10(effects_follower_ / kDuckThreshold));
      duck_gain_ = std::pow(10.0f, -duck_db / 20.0f);
    } else {
      duck_gain_ = 1.0f;
    }

    // Limiter: the sample leaving the delay line is played at the lowest
    // gain that any sample now in the line needs, so the gain is down
    // before a peak arrives and no sample passes the ceiling.
    const float leaving = delay_[delay_at_];
    const float music_leaving = music_delay_[delay_at_];
    delay_[delay_at_] = dry;
    music_delay_[delay_at_] = music;
    peak_window_[delay_at_] = std::fabs(dry);
    delay_at_ = (delay_at_ + 1) % delay_.size();
    float peak = std::fabs(leaving);
    for (float p : peak_window_) peak = std::max(peak, p);
    const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;
    limiter_gain_ += (1.0f - limiter_gain_) * limiter_release_;
    limiter_gain_ = std::min(limiter_gain_, needed);
    out[n] = std::clamp(leaving * limiter_gain_, -kCeiling, kCeiling);
    if (music_part) music_part[n] = music_leaving * limiter_gain_;
  }
}

void MixBus::Render(std::int16_t* out, int frames) {
  constexpr int kChunk = 256;
  float buffer[kChunk];
  for (int done = 0; done < frames; done += kChunk) {
    const int n = std::min(kChunk, frames - done);
    Render(buffer, n);
    for (int i = 0; i < n; ++i) out[done + i] = static_cast<std::int16_t>(std::lround(buffer[i] * 32767.0f));
  }
}

}  // namespace kestrin
