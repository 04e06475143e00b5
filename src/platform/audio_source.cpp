/*
 * Logs sound requests and tracks by countdown whether a source is playing, passing the sound
 * itself to one shared output if one is set. The countdowns run without an output too, so
 * IsPlaying does not depend on a sound device. Update has to run every frame to start delayed
 * plays and end finished ones.
 */
#include "platform/audio_source.h"

#include "platform/world.h"

namespace kestrin {
namespace {

AudioOutput* g_output = nullptr;

}  // namespace

std::vector<AudioEvent>& AudioSource::Events() {
  static std::vector<AudioEvent> events;
  return events;
}

void AudioSource::SetOutput(AudioOutput* output) { g_output = output; }

void AudioSource::Record(AudioEvent::Kind kind, const AudioClip* c, float delay) {
  Events().push_back(
      {kind, game_object().name(), c ? c->name : std::string(), delay, world().frame_count()});
}

void AudioSource::OnEnable() {
  if (play_on_awake && !played_on_awake_) {
    played_on_awake_ = true;
    Play();
  }
}

void AudioSource::Play() {
  if (IsPlaying() || delay_left_ >= 0.0f) return;
  Record(AudioEvent::Kind::play, clip);
  StartNow();
}

void AudioSource::StartNow() {
  if (!clip) return;
  // At 1e30 a float is too coarse for a frame time to change it, so a loop counts as playing until
  // Stop or OnDisable.
  playing_left_ = loop ? 1e30f : clip->length();
  if (g_output) handle_ = g_output->Play(*clip, loop, volume);
}

void AudioSource::PlayOneShot(const AudioClip* one_shot) {
  if (!one_shot) return;
  Record(AudioEvent::Kind::play_one_shot, one_shot);
  // Overlapping one-shots share one countdown that keeps the longest: with 0.3 s left, a 0.5 s
  // clip raises it to 0.5.
  if (one_shot->length() > one_shot_left_) one_shot_left_ = one_shot->length();
  if (g_output) g_output->Play(*one_shot, false, volume);
}

void AudioSource::PlayDelayed(float seconds) {
  if (IsPlaying() || delay_left_ >= 0.0f) return;
  Record(AudioEvent::Kind::play_delayed, clip, seconds);
  // Negative means no delay is pending, so a negative request becomes 0. With 0.05 s and 0.02 s
  // frames, the third Update starts the clip.
  delay_left_ = seconds < 0.0f ? 0.0f : seconds;
}

void AudioSource::Stop() {
  Record(AudioEvent::Kind::stop, clip);
  delay_left_ = -1.0f;
  playing_left_ = 0.0f;
  if (g_output && handle_ >= 0) g_output->Stop(handle_);
  handle_ = -1;
}

bool AudioSource::IsPlaying() const { return playing_left_ > 0.0f || one_shot_left_ > 0.0f; }

void AudioSource::Update() {
  const float dt = world().unscaled_delta_time();
  if (delay_left_ >= 0.0f) {
    delay_left_ -= dt;
    if (delay_left_ < 0.0f) {
      Record(AudioEvent::Kind::started_after_delay, clip);
      StartNow();
    }
  } else if (playing_left_ > 0.0f) {
    playing_left_ -= dt;
  }
  if (one_shot_left_ > 0.0f) one_shot_left_ -= dt;
}

void AudioSource::OnDisable() {
  if (IsPlaying() || delay_left_ >= 0.0f) {
    delay_left_ = -1.0f;
    playing_left_ = 0.0f;
    one_shot_left_ = 0.0f;
    if (g_output && handle_ >= 0) g_output->Stop(handle_);
    handle_ = -1;
  }
}

}  // namespace kestrin
