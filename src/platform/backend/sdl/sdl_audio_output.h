#pragma once
// Sound through SDL's audio device. Every play is a voice on the game's mix
// bus (audio/mix_bus.h), which SDL's audio thread renders into the device's
// buffers; the frame loop's calls hold the device lock. The device is opened
// mono, 16-bit, at the clips' rate (SDL converts the mix for the hardware),
// so each clip is played from its own samples, never copied.
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/mix_bus.h"

namespace kestrin {

class SdlAudioOutput : public AudioOutput {
 public:
  // Opens the sound device; null (and `reason` says why) when there is none.
  static std::unique_ptr<SdlAudioOutput> Open(std::string& reason);
  ~SdlAudioOutput() override;

  int Play(const AudioClip& clip, bool loop, float volume, float pitch) override;
  void Stop(int handle) override;
  void PlayMusic(const AudioClip& clip, float volume) override;
  // The settings' loudness factors, applied to what plays now and later.
  void SetGains(float music, float effects);
  // Pauses the sound (the window lost the focus), or resumes it.
  void SetPaused(bool paused);

 private:
  SdlAudioOutput() = default;
  static void Fill(void* self, unsigned char* stream, int bytes);

  unsigned device_ = 0;
  MixBus bus_;
  int music_handle_ = -1;
  bool paused_ = false;
};

}  // namespace kestrin
