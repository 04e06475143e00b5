#pragma once
// Loaded content that components point at. Content owns every asset for the
// whole run, so fields hold plain const pointers to them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace kestrin {

struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // RGBA8, row-major, top row first
  float pixels_per_unit = 25.0f;
  Vec2 pivot{0.5f, 0.5f};  // fraction of the picture, from the bottom left
  std::uint32_t texture_id = 0;  // stable per run; backends cache by it
  Vec2 WorldSize() const {
    return {static_cast<float>(width) / pixels_per_unit, static_cast<float>(height) / pixels_per_unit};
  }
};

struct AudioClip {
  std::string name;
  int sample_rate = 44100;
  std::vector<std::int16_t> samples;  // mono
  float length() const {
    return sample_rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sample_rate) : 0.0f;
  }
};

struct TextAsset {
  std::string name;  // the path below content/, such as "levels/dynamic.txt"
  std::string text;
};

}  // namespace kestrin
