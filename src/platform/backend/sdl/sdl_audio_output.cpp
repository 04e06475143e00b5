#include "platform/backend/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/makers/sound_synth.h"

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kestrin {
namespace {

// The device is opened in the clips' own format (mono, 16-bit, the synth's
// rate), so a voice can read a clip's samples instead of a converted copy:
// every sound is in memory once. SDL converts the finished
// mix to what the sound server takes (48 kHz stereo, as a rule) on its way
// out; the game has no panning, so a mono mix loses nothing. 1024 sample
// frames is 23 ms a buffer (about a frame and a third): a shot is still heard
// with its flash. The mix runs on SDL's audio thread, not on the frame loop,
// and only adds up ready-made samples; but with half that buffer a busy
// machine made the sound server run dry several times a minute
// (docs/performance.md, "Sound under load"), and a gap is heard as a crackle.
constexpr int kRate = SoundSynth::kSampleRate;
constexpr int kBufferFrames = 1024;

// Sound libraries (ALSA) print pages of complaints on stderr when there is
// no sound card; the game says it once, in its own log line, instead.
class QuietStderr {
 public:
  QuietStderr() {
#if defined(__unix__)
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStderr() {
#if defined(__unix__)
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
#endif
  }

 private:
  int saved_ = -1;
};

// Holds SDL's audio lock for the frame loop's calls into the bus.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& reason) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioOutput::Fill;
  want.userdata = out.get();
  // No format changes allowed: SDL converts the bus's mix for the hardware.
  SDL_AudioSpec have{};
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device_ == 0) {
    reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Fill(void* self, unsigned char* stream, int bytes) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  out->bus_.Render(reinterpret_cast<std::int16_t*>(stream), bytes / static_cast<int>(sizeof(std::int16_t)));
}

int SdlAudioOutput::Play(const AudioClip& clip, bool loop, float volume, float pitch) {
  // Made here, on the frame loop, if it was not yet: the audio thread only
  // reads finished samples.
  const std::vector<std::int16_t>& samples = clip.samples();
  DeviceLock lock(device_);
  return bus_.Play(samples.data(), samples.size(), clip.sample_rate, loop, volume, pitch,
                   SoundSynth::IsMusic(clip.name));
}

void SdlAudioOutput::Stop(int handle) {
  DeviceLock lock(device_);
  bus_.Stop(handle);
}

void SdlAudioOutput::PlayMusic(const AudioClip& clip, float volume) {
  const std::vector<std::int16_t>& samples = clip.samples();
  DeviceLock lock(device_);
  bus_.Stop(music_handle_);
  music_handle_ = bus_.Play(samples.data(), samples.size(), clip.sample_rate, true, volume, 1.0f, true);
}

void SdlAudioOutput::SetGains(float music, float effects) {
  DeviceLock lock(device_);
  bus_.SetGains(music, effects);
}

void SdlAudioOutput::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace kestrin
