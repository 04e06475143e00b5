#pragma once
// Loaded content that components point at. Content owns every asset for the
// whole run, so fields hold plain const pointers to them.
//
// A picture's pixels and a clip's samples are made on first use: the loaders
// read and check everything at load (sizes, sample counts, every fault), and
// leave only the painting or the rendering to the first reader. A headless
// run that never draws nor plays makes none of them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace kestrin {

// A vector made once, by the first thread that asks for it (any other that
// asks meanwhile waits for it). Once made it stays at the same address for
// the whole run: backends keep pointers into it. Copies share what they make.
template <class T>
class MadeOnce {
 public:
  using Maker = std::function<std::vector<T>()>;

  MadeOnce() = default;
  explicit MadeOnce(std::vector<T> made) : state_(std::make_shared<State>()) {
    state_->made = std::move(made);
  }
  explicit MadeOnce(Maker maker) : state_(std::make_shared<State>()) { state_->maker = std::move(maker); }

  const std::vector<T>& get() const {
    if (!state_) return Empty();
    State& s = *state_;
    std::call_once(s.once, [&s] {
      if (!s.maker) return;
      s.made = s.maker();
      s.maker = nullptr;  // what it held (a description, a library) is not needed again
    });
    return s.made;
  }

 private:
  struct State {
    std::once_flag once;
    Maker maker;
    std::vector<T> made;
  };
  static const std::vector<T>& Empty() {
    static const std::vector<T> kEmpty;
    return kEmpty;
  }
  std::shared_ptr<State> state_;
};

struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  float pixels_per_unit = 25.0f;
  Vec2 pivot{0.5f, 0.5f};        // fraction of the picture, from the bottom left
  std::uint32_t texture_id = 0;  // stable per run; backends cache by it

  // RGBA8, row-major, top row first; width × height of them once painted.
  const std::vector<std::uint32_t>& pixels() const { return pixels_.get(); }
  void SetPixels(std::vector<std::uint32_t> pixels) { pixels_ = MadeOnce<std::uint32_t>(std::move(pixels)); }
  // `paint` makes width × height pixels the first time they are asked for.
  void PaintOnFirstUse(MadeOnce<std::uint32_t>::Maker paint) {
    pixels_ = MadeOnce<std::uint32_t>(std::move(paint));
  }

  Vec2 WorldSize() const {
    return {static_cast<float>(width) / pixels_per_unit, static_cast<float>(height) / pixels_per_unit};
  }

 private:
  MadeOnce<std::uint32_t> pixels_;
};

struct AudioClip {
  std::string name;
  int sample_rate = 44100;
  // Each play differs by up to this fraction of its speed (either way) and
  // of its volume (quieter only); the sound's own random numbers pick it.
  float pitch_variation = 0.0f;
  float volume_variation = 0.0f;

  // Mono; sample_count() of them once rendered.
  const std::vector<std::int16_t>& samples() const { return samples_.get(); }
  // Known without rendering: game logic times sounds by length().
  std::size_t sample_count() const { return sample_count_; }
  void SetSamples(std::vector<std::int16_t> samples) {
    sample_count_ = samples.size();
    samples_ = MadeOnce<std::int16_t>(std::move(samples));
  }
  // `render` makes exactly `count` samples the first time they are asked for.
  void RenderOnFirstUse(std::size_t count, MadeOnce<std::int16_t>::Maker render) {
    sample_count_ = count;
    samples_ = MadeOnce<std::int16_t>(std::move(render));
  }

  float length() const {
    return sample_rate > 0 ? static_cast<float>(sample_count_) / static_cast<float>(sample_rate) : 0.0f;
  }

 private:
  std::size_t sample_count_ = 0;
  MadeOnce<std::int16_t> samples_;
};

struct TextAsset {
  std::string name;  // the path below content/, such as "levels/dynamic.txt"
  std::string text;
  std::string file = {};  // as shown in messages, with the content folder; empty: "content/<name>"

  std::string shown_file() const { return file.empty() ? "content/" + name : file; }
};

}  // namespace kestrin
