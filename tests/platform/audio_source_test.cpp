// Audio sources: delayed starts counted in frames, requests while playing or
// waiting, one-shots beside the source's own clip, and what the sound
// device is asked to do.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

class FakeOutput : public AudioOutput {
 public:
  int Play(const AudioClip& clip, bool loop, float volume, float pitch) override {
    played.push_back(clip.name + (loop ? " loop" : ""));
    volumes.push_back(volume);
    pitches.push_back(pitch);
    return next++;
  }
  void Stop(int handle) override { stopped.push_back(handle); }
  void PlayMusic(const AudioClip& clip, float) override { played.push_back("music " + clip.name); }
  std::vector<std::string> played;
  std::vector<int> stopped;
  std::vector<float> volumes, pitches;
  int next = 0;
};

AudioClip Clip(const std::string& name, float seconds) {
  AudioClip clip;
  clip.name = name;
  clip.sample_rate = 1000;
  clip.SetSamples(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0));
  return clip;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    Log::SetEcho(false);
    AudioSource::SetKeep(true);  // these tests read what was played
    AudioSource::SetOutput(&output);
    source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = &music;
  }
  ~AudioSourceTest() override {
    AudioSource::SetOutput(nullptr);
    AudioSource::SetKeep(false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  std::vector<AudioEvent::Kind> Kinds() const {
    std::vector<AudioEvent::Kind> kinds;
    for (const auto& e : AudioSource::Events()) kinds.push_back(e.kind);
    return kinds;
  }

  FakeOutput output;
  AudioClip music = Clip("music", 1.0f);
  AudioClip intro = Clip("intro", 2.0f);
  World world;
  AudioSource* source = nullptr;
};

using K = AudioEvent::Kind;

TEST_F(AudioSourceTest, DelayedPlayStartsAfterWholeFramesAndIgnoresRepeats) {
  Frames(1);
  source->PlayDelayed(0.3f);  // 18 frames at 60 a second
  Frames(5);
  // Asked again every frame while waiting (the quarn does this): ignored.
  source->PlayDelayed(0.3f);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  Frames(13);
  EXPECT_TRUE(output.played.empty());  // frames 1 to 18 have run
  Frames(1);
  EXPECT_EQ(output.played, std::vector<std::string>{"music"});
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(Kinds(), (std::vector<K>{K::play_delayed, K::started_after_delay}));
  EXPECT_EQ(AudioSource::Events().back().frame, 19u);  // asked in frame 1, 18 frames on

  // While the clip plays, another request leaves it alone; once its second
  // is over, the next request starts it again.
  source->Play();
  Frames(58);  // frames 20 to 77: the clip sounds in frames 19 to 78
  EXPECT_TRUE(source->IsPlaying());
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_EQ(output.played, (std::vector<std::string>{"music", "music"}));
}

// 0.1 s at 0.02 s a frame is 5 frames, though in floats the quotient comes
// out a hair over 5.
TEST_F(AudioSourceTest, ADelayOfWholeFramesIsNotRoundedUpToOneMore) {
  world.Frame(0.02f);
  source->PlayDelayed(0.1f);
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  EXPECT_TRUE(output.played.empty());
  world.Frame(0.02f);
  EXPECT_EQ(output.played, std::vector<std::string>{"music"});
}

TEST_F(AudioSourceTest, AOneShotDoesNotBlockTheSourcesOwnClip) {
  // A level's intro and its music on one source, in either order.
  source->PlayOneShot(&intro);
  EXPECT_TRUE(source->IsPlaying());
  source->PlayDelayed(1.0f);
  source->PlayOneShot(&intro);  // one-shots always sound
  Frames(61);                   // frames 0 to 60: asked in frame 0, started in frame 60
  EXPECT_EQ(output.played, (std::vector<std::string>{"intro", "intro", "music"}));
  EXPECT_EQ(Kinds(),
            (std::vector<K>{K::play_one_shot, K::play_delayed, K::play_one_shot, K::started_after_delay}));
}

TEST_F(AudioSourceTest, StopAndDisableSilenceTheSource) {
  source->loop = true;
  source->Play();
  Frames(600);
  EXPECT_TRUE(source->IsPlaying());  // a looping clip never ends by itself
  EXPECT_EQ(output.played, std::vector<std::string>{"music loop"});
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(output.stopped, std::vector<int>{0});

  source->PlayDelayed(0.5f);
  source->PlayOneShot(&intro);
  source->game_object().SetActive(false);  // waiting and the one-shot both end
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(output.stopped, (std::vector<int>{0, 1}));
  source->game_object().SetActive(true);
  Frames(60);
  EXPECT_EQ(output.played.size(), 2u);  // the delayed start never came
}

TEST_F(AudioSourceTest, AVariedClipDiffersEachPlayWithoutTouchingTheGamesRandomNumbers) {
  AudioClip shot = Clip("shot", 0.1f);
  shot.pitch_variation = 0.05f;
  shot.volume_variation = 0.25f;
  source->volume = 0.8f;
  const float first_draw = [] {
    World fresh;
    return fresh.random().Value();
  }();
  for (int i = 0; i < 200; ++i) source->PlayOneShot(&shot);
  source->PlayOneShot(&intro);  // made without variation: as it is
  EXPECT_EQ(world.random().Value(), first_draw) << "the game's random numbers were not drawn";

  ASSERT_EQ(output.pitches.size(), 201u);
  EXPECT_EQ(output.pitches.back(), 1.0f);
  EXPECT_EQ(output.volumes.back(), 0.8f);
  output.pitches.pop_back();
  output.volumes.pop_back();
  const auto [low_pitch, high_pitch] = std::minmax_element(output.pitches.begin(), output.pitches.end());
  const auto [low_volume, high_volume] = std::minmax_element(output.volumes.begin(), output.volumes.end());
  EXPECT_GE(*low_pitch, 0.95f);
  EXPECT_LE(*high_pitch, 1.05f);
  EXPECT_GT(*high_pitch - *low_pitch, 0.08f) << "spread over the range";
  EXPECT_GE(*low_volume, 0.8f * 0.75f - 1e-6f);
  EXPECT_LE(*high_volume, 0.8f);
  EXPECT_GT(*high_volume - *low_volume, 0.15f);
}

TEST_F(AudioSourceTest, KeepsNothingUnlessAsked) {
  // The program never turns keeping on: a long session plays sounds without
  // the list growing, and the sounds are still heard.
  AudioSource::SetKeep(false);
  for (int i = 0; i < 100; ++i) {
    source->PlayOneShot(&intro);
    Frames(1);
  }
  EXPECT_TRUE(AudioSource::Events().empty());
  EXPECT_EQ(AudioSource::Events().capacity(), 0u);
  EXPECT_EQ(output.played.size(), 100u);
}

}  // namespace
}  // namespace kestrin
