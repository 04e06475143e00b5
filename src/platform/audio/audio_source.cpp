/*
 * Turns play requests into world frame numbers and, while an output is set, into sounds on that
 * output. IsPlaying reads only the frame numbers and the looping flag, so its answer does not
 * depend on a sound device. Play and a delay that has run out both go through StartNow; it and
 * PlayOneShot hand their clips to Send. The output and the recording switch are shared by all
 * sources, and the output is a plain pointer that must stay valid while set.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/core/world.h"

namespace kestrin {
namespace {

AudioOutput* g_output = nullptr;
bool g_keep = false;

// The sound's own random numbers (xorshift32): a value in [-1, 1].
float CosmeticUnit() {
  // Must not start at zero: xorshift maps zero to zero, so the value would never change.
  static std::uint32_t state = 0x9e3779b9u;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state) / 2147483647.5f - 1.0f;
}

}  // namespace

std::vector<AudioEvent>& AudioSource::Events() {
  static std::vector<AudioEvent> events;
  return events;
}

void AudioSource::SetKeep(bool keep) {
  g_keep = keep;
  std::vector<AudioEvent>().swap(Events());  // frees the storage too
}

void AudioSource::SetOutput(AudioOutput* output) { g_output = output; }

void AudioSource::Record(AudioEvent::Kind kind, const AudioClip* c, float delay) {
  if (!g_keep) return;
  Events().push_back({kind, game_object().name(), c ? c->name : std::string(), delay, world().frame_count()});
}

int AudioSource::Send(const AudioClip& c, bool looping) {
  float pitch = 1.0f;
  float v = volume;
  if (c.pitch_variation > 0.0f) pitch *= 1.0f + c.pitch_variation * CosmeticUnit();
  // Variation only lowers the volume: with 0.2 the factor runs from 0.8 to 1.0.
  if (c.volume_variation > 0.0f) v *= 1.0f - c.volume_variation * 0.5f * (1.0f + CosmeticUnit());
  return g_output->Play(c, looping, v, pitch);
}

long long AudioSource::FramesFor(float seconds) const {
  float dt = world().unscaled_delta_time();
  if (dt <= 0.0f) dt = World::kDefaultFrameTime;  // before the first frame
  if (seconds <= 0.0f) return 0;
  // The tolerance keeps 0.1 s at 0.02 s a frame at 5 frames, not 6: in
  // floats the quotient comes out a hair over 5.
  return static_cast<long long>(std::ceil(static_cast<double>(seconds) / dt - 1e-4));
}

bool AudioSource::OwnBusy() const {
  const auto now = static_cast<long long>(world().frame_count());
  return start_frame_ >= 0 || own_looping_ || now < own_end_frame_;
}

void AudioSource::OnEnable() {
  if (play_on_awake && !played_on_awake_) {
    // Set once and not cleared here, so enabling the source again does not replay the clip.
    played_on_awake_ = true;
    Play();
  }
}

void AudioSource::Play() {
  if (OwnBusy()) return;
  Record(AudioEvent::Kind::play, clip);
  StartNow();
}

void AudioSource::StartNow() {
  // Ends the wait before the clip check; otherwise a source without a clip would come due again on
  // every Update.
  start_frame_ = -1;
  if (!clip) return;
  const auto now = static_cast<long long>(world().frame_count());
  own_looping_ = loop;
  own_end_frame_ = now + FramesFor(clip->length());
  if (g_output) handle_ = Send(*clip, loop);
}

void AudioSource::PlayOneShot(const AudioClip* one_shot) {
  if (!one_shot) return;
  Record(AudioEvent::Kind::play_one_shot, one_shot);
  const auto end = static_cast<long long>(world().frame_count()) + FramesFor(one_shot->length());
  // Keeps the latest end: if a long one-shot ends at frame 300, a short one ending at 120 must not
  // cut that back.
  if (end > one_shot_end_frame_) one_shot_end_frame_ = end;
  if (g_output) {
    const int h = Send(*one_shot, false);
    if (h >= 0) {
      if (one_shot_handles_.size() >= 8) one_shot_handles_.erase(one_shot_handles_.begin());
      one_shot_handles_.push_back(h);
    }
  }
}

void AudioSource::PlayDelayed(float seconds) {
  if (OwnBusy()) return;
  Record(AudioEvent::Kind::play_delayed, clip, seconds);
  const long long frames = FramesFor(seconds);
  if (frames == 0) {
    StartNow();
    return;
  }
  // At frame 100, a delay of 0.1 s at 0.02 s a frame gives 105.
  start_frame_ = static_cast<long long>(world().frame_count()) + frames;
}

void AudioSource::Stop() {
  // Touches the own clip only: one-shots sound on, so IsPlaying can still be true afterwards.
  Record(AudioEvent::Kind::stop, clip);
  start_frame_ = -1;
  own_looping_ = false;
  own_end_frame_ = 0;
  if (g_output && handle_ >= 0) g_output->Stop(handle_);
  handle_ = -1;
}

bool AudioSource::IsPlaying() const {
  const auto now = static_cast<long long>(world().frame_count());
  return own_looping_ || now < own_end_frame_ || now < one_shot_end_frame_;
}

void AudioSource::Update() {
  // The clip and loop flag are read when the wait ends, so a change made meanwhile takes effect.
  if (start_frame_ >= 0 && static_cast<long long>(world().frame_count()) >= start_frame_) {
    Record(AudioEvent::Kind::started_after_delay, clip);
    StartNow();
  }
}

void AudioSource::Silence() {
  start_frame_ = -1;
  own_looping_ = false;
  own_end_frame_ = 0;
  one_shot_end_frame_ = 0;
  if (g_output) {
    if (handle_ >= 0) g_output->Stop(handle_);
    for (int h : one_shot_handles_) g_output->Stop(h);
  }
  // Forgetting the handles makes a second call harmless, as when OnDestroy follows OnDisable.
  handle_ = -1;
  one_shot_handles_.clear();
}

// A source that is switched off or destroyed falls silent, waiting
// included.
void AudioSource::OnDisable() { Silence(); }
void AudioSource::OnDestroy() { Silence(); }

}  // namespace kestrin
