// The game's mix, rendered offline through the same mix bus as the sound
// device (audio/mix_bus.h), 1/60 s of samples after every frame: a minute
// of ordinary play and the minute around the first mothership, with the
// craft kept alive and firing. Nothing reaches full scale, and the music
// stays audible under the gun: in the band where the tune and the gun meet,
// the music's level is within a few dB of the title's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "enemies/ilmar_vastrel_ai.h"
#include "flow/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mix_bus.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

using test_support::MakeScratch;
using test_support::ShippedContent;

constexpr int kRate = 44100;
constexpr int kSamplesPerFrame = kRate / 60;

// The game's sounds into a bus, as SdlAudioOutput does.
class BusOutput : public AudioOutput {
 public:
  int Play(const AudioClip& clip, bool loop, float volume, float pitch) override {
    const auto& s = clip.samples();
    return bus.Play(s.data(), s.size(), clip.sample_rate, loop, volume, pitch,
                    SoundSynth::IsMusic(clip.name));
  }
  void Stop(int handle) override { bus.Stop(handle); }
  void PlayMusic(const AudioClip& clip, float volume) override { Play(clip, true, volume, 1.0f); }
  MixBus bus{kRate};
};

// What a stretch of the mix measured: its samples at full scale, its peak,
// and in the tune's band (220-1000 Hz) the levels of the music and of the
// effects, in dB of full scale.
struct Measure {
  int full_scale = 0;
  float peak = 0.0f;
  double music_band_db = 0.0;
  double effects_band_db = 0.0;
};

// A band-pass biquad (RBJ's cookbook, constant peak gain).
class BandPass {
 public:
  BandPass(double low, double high) {
    const double f0 = std::sqrt(low * high);
    const double q = f0 / (high - low);
    const double w = 2.0 * M_PI * f0 / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

double Db(double sum_squares, long long n) {
  return 10.0 * std::log10(sum_squares / static_cast<double>(n) + 1e-20);
}

class GameMixTest : public ::testing::Test {
 protected:
  GameMixTest() {
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    AudioSource::SetOutput(&output);
  }
  ~GameMixTest() override {
    world.reset();
    AudioSource::SetOutput(nullptr);
    std::filesystem::remove_all(scratch);
  }
  void Start(const char* scene) {
    world = std::make_unique<World>();
    world->set_store(std::make_unique<KeyValueStore>(scratch / "store.txt"));
    world->set_content(&shipped.content);
    world->set_scene_provider(&shipped.content);
    world->LoadSceneNow(shipped.content.SceneIndex(scene));
  }
  void Frame(std::initializer_list<Key> tapped = {}) {
    world->input().BeginFrame();
    for (Key k : tapped) world->input().Press(k);
    world->Frame(World::kDefaultFrameTime);
    for (Key k : tapped) world->input().Release(k);
  }
  // Frames without listening: the bus keeps what plays, and drops all but
  // the looping music when listening begins, which then starts where the
  // bus has it, as in a browser whose sound starts late.
  void Skip(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  Measure Listen(int frames) {
    output.bus.StopEffects();
    Measure m;
    BandPass music_band(220, 1000), effects_band(220, 1000);
    double music_sum = 0, effects_sum = 0;
    std::vector<float> out(kSamplesPerFrame), music(kSamplesPerFrame);
    for (int f = 0; f < frames; ++f) {
      Frame();
      output.bus.Render(out.data(), kSamplesPerFrame, music.data());
      for (int i = 0; i < kSamplesPerFrame; ++i) {
        const float a = std::fabs(out[i]);
        m.peak = std::max(m.peak, a);
        if (std::lround(a * 32767.0f) >= 32767) ++m.full_scale;
        const double mb = music_band(music[i]);
        const double eb = effects_band(out[i] - music[i]);
        music_sum += mb * mb;
        effects_sum += eb * eb;
      }
    }
    const long long n = static_cast<long long>(frames) * kSamplesPerFrame;
    m.music_band_db = Db(music_sum, n);
    m.effects_band_db = Db(effects_sum, n);
    return m;
  }
  void Invincible() {
    Frame({Key::LeftShift});
    Frame({Key::I});
    ASSERT_TRUE(world->FindObjectOfType<GameController>()->invincibility);
  }

  ShippedContent shipped;
  std::filesystem::path scratch = MakeScratch("kestrin_mix");
  BusOutput output;
  std::unique_ptr<World> world;
};

TEST_F(GameMixTest, ABusyMinuteNeverClipsAndTheMusicStaysAudibleUnderTheGun) {
  Start("Splash");
  const Measure title = Listen(20 * 60);

  Start("Game");
  Skip(600);  // the first craft is in and its own invincibility is over
  Invincible();
  Skip(60 * 60);
  const Measure play = Listen(60 * 60);

  // On to the first mothership, then the minute from just before it.
  int frames = 0;
  while (!world->FindObjectOfType<IlmarVastrelAI>() && frames < 40 * 60 * 60) {
    Frame();
    ++frames;
  }
  ASSERT_NE(world->FindObjectOfType<IlmarVastrelAI>(), nullptr) << "the first mothership came";
  const Measure boss = Listen(60 * 60);

  for (const auto& [what, m] : {std::pair{"title", title}, {"play", play}, {"mothership", boss}}) {
    std::printf("%-10s peak %.3f, full-scale samples %d, tune band: music %.1f dB, effects %.1f dB\n", what,
                m.peak, m.full_scale, m.music_band_db, m.effects_band_db);
    EXPECT_EQ(m.full_scale, 0) << what;
    EXPECT_LE(m.peak, MixBus::kCeiling) << what;
  }
  for (const auto& [what, m] : {std::pair{"play", play}, {"mothership", boss}}) {
    EXPECT_NEAR(m.music_band_db, title.music_band_db, 4.0) << what << ": the music as loud as on the title";
    EXPECT_GT(m.music_band_db, m.effects_band_db - 8.0) << what << ": the effects do not bury the music";
  }
}

}  // namespace
}  // namespace kestrin
