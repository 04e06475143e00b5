#pragma once
// An audio source on an object: one clip of its own, plus one-shots of other
// clips. A play request (Play, PlayDelayed) while the source's own clip is
// playing or waiting to play leaves it as it is; one-shots do not count, so
// a level can start an intro one-shot and schedule its music on one source.
// IsPlaying is true while the own clip or a one-shot sounds. Time is
// counted in whole logic frames (unscaled), so delays and lengths follow the
// frame loop, not the sound card, and never drift.
//
// A test can have every request recorded (SetKeep(true), then Events) to see
// what was asked; a backend that has an audio device also hears it. Nothing
// is kept unless a test asks: a long session would otherwise grow the list
// by every sound it plays.
//
// A clip made with a variation (AudioClip::pitch_variation and
// volume_variation) sounds a little different each time it plays: the
// amounts come from a generator of the sound's own, never from the game's
// seeded random numbers, so a replay stays exact.
//
// Hooks: the first OnEnable plays the own clip when play_on_awake is set;
// Update starts a delayed clip in the frame it is due; OnDisable and
// OnDestroy silence the source (a disabled source is heard no more).
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

// Implemented by a backend with a sound device; null means silent.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts a clip at `pitch` times its speed; returns a handle for Stop, or
  // -1 if it could not play.
  virtual int Play(const AudioClip& clip, bool loop, float volume, float pitch) = 0;
  virtual void Stop(int handle) = 0;
  virtual void PlayMusic(const AudioClip& clip, float volume) = 0;
};

struct AudioEvent {
  enum class Kind { play, play_one_shot, play_delayed, stop, started_after_delay };
  Kind kind;
  std::string object;
  std::string clip;
  float delay = 0.0f;
  std::uint64_t frame = 0;
};

class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  bool play_on_awake = false;
  bool loop = false;
  float volume = 1.0f;

  void Play();
  void PlayOneShot(const AudioClip* one_shot);
  void PlayDelayed(float seconds);
  void Stop();
  bool IsPlaying() const;

  // The recorded requests, while keeping is on (it is off at start).
  static std::vector<AudioEvent>& Events();
  // Turns recording on or off, and drops what was kept either way.
  static void SetKeep(bool keep);
  static void SetOutput(AudioOutput* output);

  template <class B>
  static void Bind(B& b) {
    b.Field("clip", &AudioSource::clip);
    b.Field("play_on_awake", &AudioSource::play_on_awake);
    b.Field("loop", &AudioSource::loop);
    b.Field("volume", &AudioSource::volume);
    b.Operation("Play", &AudioSource::Play);
    b.Operation("Stop", &AudioSource::Stop);
    b.Computed("is_playing", [](const AudioSource& s) { return s.IsPlaying(); });
  }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartNow();
  void Record(AudioEvent::Kind kind, const AudioClip* c, float delay = 0.0f);
  // Whole frames that `seconds` spans at the current frame time.
  long long FramesFor(float seconds) const;
  bool OwnBusy() const;
  void Silence();
  // Plays `c` on the output with its variation; the output's handle or -1.
  int Send(const AudioClip& c, bool looping);

  // World frame numbers: the delayed start, and the ends of the own clip
  // and of the last one-shot.
  long long start_frame_ = -1;  // >= 0 while waiting to play
  long long own_end_frame_ = 0;
  bool own_looping_ = false;
  long long one_shot_end_frame_ = 0;
  int handle_ = -1;
  std::vector<int> one_shot_handles_;
  bool played_on_awake_ = false;
};

}  // namespace kestrin
