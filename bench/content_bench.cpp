// What the content costs to make: reading the art texts and painting every
// picture (the sixteen map pictures are most of it), and reading the sound
// texts and synthesizing every sound and score. Pictures and clips are made
// on first use, so each case asks for every one's pixels or samples: the
// figure is the whole cost, wherever in a run it falls. Run from the
// checkout (it reads content/).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/makers/art_loader.h"
#include "platform/makers/sound_synth.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

template <class Source>
std::vector<Source> TextsOf(const fs::path& folder) {
  std::vector<fs::path> files;
  if (fs::is_directory(folder)) {
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (e.path().extension() == ".txt") files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<Source> out;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::stringstream text;
    text << in.rdbuf();
    out.push_back({f.string(), text.str()});
  }
  return out;
}

void BM_PaintArt(benchmark::State& state) {
  const auto sources = TextsOf<ArtLoader::Source>("content/art");
  if (sources.empty()) {
    state.SkipWithError("run from the checkout: no content/art here");
    return;
  }
  std::size_t pixels = 0;
  for (auto _ : state) {
    std::vector<std::string> errors;
    const auto sprites = ArtLoader::Read(sources, errors);
    pixels = 0;
    for (const Sprite& s : sprites) pixels += s.pixels().size();
    benchmark::DoNotOptimize(pixels);
  }
  state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_PaintArt)->Unit(benchmark::kMillisecond);

void BM_SynthesizeSound(benchmark::State& state) {
  const auto sources = TextsOf<SoundSynth::Source>("content/sound");
  if (sources.empty()) {
    state.SkipWithError("run from the checkout: no content/sound here");
    return;
  }
  double seconds = 0.0;
  for (auto _ : state) {
    std::vector<std::string> errors;
    const auto clips = SoundSynth::Read(sources, errors);
    seconds = 0.0;
    for (const AudioClip& c : clips) {
      benchmark::DoNotOptimize(c.samples().data());
      seconds += c.length();
    }
    benchmark::DoNotOptimize(seconds);
  }
  state.counters["clip_seconds"] = seconds;
}
BENCHMARK(BM_SynthesizeSound)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrin
