#pragma once
// Sound through SDL_mixer. The device is opened in the clips' own format
// (mono, 16-bit, the synth's rate; SDL converts the mix for the hardware), so
// each clip is played from its own samples, never copied. Channel 0 is kept
// for the music; effects share the rest.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"

struct Mix_Chunk;

namespace kestrin {

class SdlAudioOutput : public AudioOutput {
 public:
  // Opens the sound device; null (and `reason` says why) when there is none.
  static std::unique_ptr<SdlAudioOutput> Open(std::string& reason);
  ~SdlAudioOutput() override;

  int Play(const AudioClip& clip, bool loop, float volume) override;
  void Stop(int handle) override;
  void PlayMusic(const AudioClip& clip, float volume) override;
  // The settings' loudness factors, applied to what plays now and later.
  void SetGains(float music, float effects);
  // Pauses every channel (the window lost the focus), or resumes them.
  void SetPaused(bool paused);

 private:
  SdlAudioOutput() = default;
  // Null for a clip that cannot be played (empty, or made at another rate).
  Mix_Chunk* ChunkFor(const AudioClip& clip);

  std::map<const AudioClip*, Mix_Chunk*> chunks_;
  void Apply(int channel);

  std::vector<long long> generation_;  // per channel: which play is on it
  std::vector<float> volume_;          // per channel: the play's own volume
  std::vector<bool> music_;            // per channel: a music clip
  float music_gain_ = 1.0f;
  float effects_gain_ = 1.0f;
  bool paused_ = false;
  long long next_generation_ = 1;
};

}  // namespace kestrin
