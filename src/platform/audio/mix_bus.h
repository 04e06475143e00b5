#pragma once
// The game's mix: every sound that plays is a voice on this bus, and the bus
// adds them up into the samples the sound device takes. Every backend with
// sound (SDL's device, the browser's Web Audio) and the mix test render
// through it, so what the test measures is what a player hears.
//
// The chain, per output sample:
//   music voices  ─ DC block x music gain (setting) x duck ─┐
//   effect voices ─ DC block x effects gain (setting) x kEffectsHeadroom ─┴─ sum ─ limiter ─ out
// - DC block: a 20 Hz high-pass. Thin pulse waves (the gun's) carry an
//   offset that nobody hears but that eats the headroom.
// - Duck: a follower of the effects' level (fast attack, slow release)
//   turns the music down while effects are loud (explosions), by at most
//   kMaxDuckDb, so the music dips under a blast and is never buried.
// - Limiter: a peak follower with a short look-ahead. The gain falls ahead
//   of a peak so that no output sample passes kCeiling, then recovers over
//   kReleaseSeconds. Nothing reaches full scale, whatever plays at once.
// Voices are a fixed pool (kVoices): a play finds a free voice or takes
// the oldest effect; nothing is allocated while rendering.
//
// Not thread-safe: a backend whose device renders on another thread holds
// its device lock around every call (SdlAudioOutput does).
#include <array>
#include <cstdint>
#include <vector>

namespace kestrin {

class MixBus {
 public:
  static constexpr int kVoices = 32;
  static constexpr float kCeiling = 0.891f;        // -1 dBFS
  static constexpr float kEffectsHeadroom = 0.6f;  // about -4.4 dB
  static constexpr float kMaxDuckDb = 4.0f;
  static constexpr float kDuckThreshold = 0.12f;  // effects level where ducking begins
  static constexpr float kReleaseSeconds = 0.12f;
  static constexpr float kLookAheadSeconds = 0.002f;

  explicit MixBus(int output_rate = 44100);
  // The device's rate, when it is known only later (the browser's).
  void SetOutputRate(int rate);

  struct Voice {
    const std::int16_t* samples = nullptr;
    std::size_t count = 0;
    int rate = 44100;
    double position = 0.0;  // in the clip's samples
    double step = 1.0;      // clip samples per output sample
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    bool music = false;
    bool active = false;
    std::uint64_t generation = 0;
  };

  // Starts `count` samples at `rate` (they must outlive the play); `pitch`
  // scales the speed (1 = as made). Returns a handle for Stop, or -1.
  int Play(const std::int16_t* samples, std::size_t count, int rate, bool loop, float volume, float pitch,
           bool music);
  void Stop(int handle);
  void StopAll();
  // Drops everything but looping music (the browser's sound started late:
  // what was asked for before then is not heard late, and copies of a
  // piece asked for again and again while nothing played do not pile up).
  void StopEffects();
  void SetGains(float music, float effects);
  void SetPaused(bool paused);  // a paused bus renders silence, voices hold

  // Renders `frames` mono samples in [-kCeiling, kCeiling]. With
  // `music_part`, also the music's share of each (after ducking and the
  // limiter): what a test measures the music by.
  void Render(float* out, int frames, float* music_part = nullptr);
  void Render(std::int16_t* out, int frames);

  int output_rate() const { return output_rate_; }
  int playing() const;
  // The music's gain from ducking now (1 = none), and the limiter's gain.
  float duck_gain() const { return duck_gain_; }
  float limiter_gain() const { return limiter_gain_; }

 private:
  float NextDry(float& effects_level, float& music_level);

  int output_rate_ = 44100;
  std::array<Voice, kVoices> voices_{};
  std::uint64_t next_generation_ = 1;
  float music_gain_ = 1.0f;
  float effects_gain_ = 1.0f;
  bool paused_ = false;

  struct DcBlock {
    float x1 = 0.0f, y1 = 0.0f;
    float operator()(float x, float r) {
      y1 = x - x1 + r * y1;
      x1 = x;
      return y1;
    }
  };
  DcBlock music_dc_, effects_dc_;
  float dc_pole_ = 0.997f;
  float effects_follower_ = 0.0f;
  float duck_gain_ = 1.0f;
  float limiter_gain_ = 1.0f;
  float attack_coeff_ = 0.0f;   // per sample, the duck follower's rise
  float release_coeff_ = 0.0f;  // per sample, the duck follower's fall
  float limiter_release_ = 0.0f;
  // Look-ahead: dry samples wait here while the limiter sees them coming.
  std::vector<float> delay_;
  std::vector<float> music_delay_;  // the music's share of the same samples
  std::vector<float> peak_window_;  // |dry| of the same samples
  std::size_t delay_at_ = 0;
};

}  // namespace kestrin
