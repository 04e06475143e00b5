#include "platform/backend/sdl/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/makers/sound_synth.h"

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kestrin {
namespace {

// The device is opened in the clips' own format (mono, 16-bit, the synth's
// rate), so a mixer chunk can point at a clip's samples instead of holding a
// converted copy: every sound is in memory once. SDL converts the finished
// mix to what the sound server takes (48 kHz stereo, as a rule) on its way
// out; the game has no panning, so a mono mix loses nothing. 1024 sample
// frames is 23 ms a buffer (about a frame and a third): a shot is still heard
// with its flash. The mix runs on SDL's audio thread, not on the frame loop,
// and only adds up ready-made samples; but with half that buffer a busy
// machine made the sound server run dry several times a minute
// (docs/performance.md, "Sound under load"), and a gap is heard as a crackle.
constexpr int kRate = SoundSynth::kSampleRate;
constexpr int kBufferFrames = 1024;
constexpr int kChannels = 32;
constexpr int kMusicChannel = 0;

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

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& reason) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return nullptr;
  }
  // No format changes allowed: SDL converts to the hardware, so our chunks
  // always match what the mixer expects.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr, 0) != 0) {
    reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);  // channel 0: music
  out->generation_.assign(kChannels, 0);
  out->volume_.assign(kChannels, 1.0f);
  out->music_.assign(kChannels, false);
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  Mix_HaltChannel(-1);
  for (auto& [clip, chunk] : chunks_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (clip.sample_rate == kRate && !clip.samples().empty()) {
    // The chunk borrows the clip's samples (content keeps them for the whole
    // run); SDL_mixer only reads them, and Mix_FreeChunk leaves them alone.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip.samples().data()));
    chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip.samples().size() * sizeof(std::int16_t)));
  }
  chunks_[&clip] = chunk;
  return chunk;
}

int SdlAudioOutput::Play(const AudioClip& clip, bool loop, float volume) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return -1;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return -1;  // every channel busy
  volume_[channel] = volume;
  music_[channel] = SoundSynth::IsMusic(clip.name);
  Apply(channel);
  if (paused_) Mix_Pause(channel);
  generation_[channel] = next_generation_++;
  // The handle names the play, not just the channel: a later sound on the
  // same channel is not stopped by an old handle.
  return static_cast<int>((generation_[channel] % (1 << 20)) * kChannels + channel);
}

void SdlAudioOutput::Stop(int handle) {
  if (handle < 0) return;
  const int channel = handle % kChannels;
  const long long generation = handle / kChannels;
  if (generation_[channel] % (1 << 20) == generation) Mix_HaltChannel(channel);
}

void SdlAudioOutput::PlayMusic(const AudioClip& clip, float volume) {
  Mix_Chunk* chunk = ChunkFor(clip);
  Mix_HaltChannel(kMusicChannel);
  if (!chunk) return;
  Mix_PlayChannel(kMusicChannel, chunk, -1);
  volume_[kMusicChannel] = volume;
  music_[kMusicChannel] = true;
  Apply(kMusicChannel);
  if (paused_) Mix_Pause(kMusicChannel);
}

void SdlAudioOutput::Apply(int channel) {
  const float gain = music_[channel] ? music_gain_ : effects_gain_;
  Mix_Volume(channel, MixVolume(volume_[channel] * gain));
}

void SdlAudioOutput::SetGains(float music, float effects) {
  if (music == music_gain_ && effects == effects_gain_) return;
  music_gain_ = music;
  effects_gain_ = effects;
  for (int c = 0; c < kChannels; ++c) Apply(c);
}

void SdlAudioOutput::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

}  // namespace kestrin
