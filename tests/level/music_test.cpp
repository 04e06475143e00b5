// The game's music as shipped: the intro leads into the theme at the moment
// the scroller starts it, the theme and the title's start sound loop
// without a click or a silent stretch at their seam or anywhere else, and
// no clip of the game reaches full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/start_sound.h"
#include "level/map_scroller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/makers/sound_synth.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

double Level(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = s[(from + i) % s.size()] / 32767.0;  // wraps: a looping clip goes on from its start
    sum += v * v;
  }
  return std::sqrt(sum / count);
}

// A clip that plays over and over: its end meets its start without a jump,
// and no quarter of a second of it (the seam included) is silent.
void ExpectSeamlessLoop(const AudioClip& clip) {
  SCOPED_TRACE(clip.name);
  const auto& s = clip.samples();
  ASSERT_GT(clip.length(), 8.0f) << "a loop long enough not to grate";
  EXPECT_LT(std::abs(s.front()), 330);
  EXPECT_LT(std::abs(s.back()), 330);
  EXPECT_LT(std::abs(s.front() - s.back()), 330);
  const std::size_t window = clip.sample_rate / 4;
  for (std::size_t from = 0; from < s.size(); from += window / 2) {
    ASSERT_GT(Level(s, from, window), 0.01)
        << "silent at " << static_cast<double>(from) / clip.sample_rate << " s";
  }
}

class MusicTest : public ::testing::Test {
 protected:
  MusicTest() {
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = test_support::MakeScratch("kestrin_music");
  }
  ~MusicTest() override { fs::remove_all(scratch); }

  test_support::ShippedContent shipped;
  fs::path scratch;
};

TEST_F(MusicTest, TheIntroLeadsIntoTheThemeWhichLoopsWithoutASeam) {
  std::unique_ptr<World> world = test_support::StartGameScene(shipped.content, scratch / "save.json");
  MapScroller* scroller = world->FindObjectOfType<MapScroller>();
  ASSERT_NE(scroller, nullptr);
  ASSERT_NE(scroller->intro_clip, nullptr);
  const AudioClip* theme = scroller->game_object().GetComponent<AudioSource>()->clip;
  ASSERT_NE(theme, nullptr);
  // The intro fills the time before the theme comes in, to a tenth of a second.
  EXPECT_NEAR(scroller->intro_clip->length(), MapScroller::kMusicDelay, 0.1f);
  EXPECT_GT(Level(scroller->intro_clip->samples(), 0, scroller->intro_clip->samples().size()), 0.05);
  ExpectSeamlessLoop(*theme);
}

TEST_F(MusicTest, TheTitlesStartSoundLoopsWithoutASeam) {
  const std::size_t title = static_cast<std::size_t>(shipped.content.SceneIndex("Splash"));
  std::unique_ptr<World> world = std::make_unique<World>();
  world->set_store(std::make_unique<KeyValueStore>(scratch / "save.json"));
  world->set_content(&shipped.content);
  world->set_scene_provider(&shipped.content);
  world->LoadSceneNow(static_cast<int>(title));
  StartSound* start = world->FindObjectOfType<StartSound>();
  ASSERT_NE(start, nullptr);
  const AudioClip* clip = start->game_object().GetComponent<AudioSource>()->clip;
  ASSERT_NE(clip, nullptr);
  ExpectSeamlessLoop(*clip);
}

TEST_F(MusicTest, NoClipOfTheGameIsClipped) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(test_support::SourceContent() + "/sound")) {
    if (e.path().extension() == ".txt") files.push_back(e.path());
  }
  std::vector<SoundSynth::Source> sources;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    sources.push_back({f.string(), text.str()});
  }
  std::vector<std::string> errors;
  const std::vector<AudioClip> all = SoundSynth::Read(sources, errors);
  EXPECT_EQ(errors, std::vector<std::string>{});
  std::size_t clips = 0;
  for (const AudioClip& c : all) {
    const AudioClip* clip = &c;
    SCOPED_TRACE(clip->name);
    int peak = 0;
    for (std::int16_t v : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 1000) << "loud enough to hear";
    ++clips;
  }
  EXPECT_GT(clips, 20u);
}

}  // namespace
}  // namespace kestrin
