#pragma once
// What the art reader collects from the art texts before it makes any
// sprite: the named colours, palettes, hand-drawn sprites and the pictures
// with their feature lines. Shared by the reader (art_loader.cpp) and the
// picture painter (art_pictures.cpp); not part of the makers' interface.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/assets.h"

namespace kestrin::art {

constexpr int kMaxSide = 4096;

// One line of an art text, split into words.
struct Line {
  int number = 0;
  std::vector<std::string> tokens;
};

// A colour as written: "#rrggbb", "#rrggbbaa", "." / "clear" (transparent)
// or the name of a colour. Resolved once every file has been read.
struct ColourRef {
  std::string text;
  int line = 0;
};

struct SpriteDesc {
  std::string file;
  int line = 0;
  std::string name;
  float ppu = 25.0f;
  Vec2 pivot{0.5f, 0.5f};
  std::string shared_palette;
  int shared_palette_line = 0;
  std::map<char, ColourRef> entries;
  std::vector<std::vector<std::pair<int, std::string>>> frames;  // rows with line numbers
};

struct PictureDesc {
  std::string file;
  int line = 0;
  std::string name;
  int width = 0;
  int height = 0;
  float ppu = 25.0f;
  Vec2 pivot{0.5f, 0.5f};
  std::uint64_t seed = 1;
  std::vector<Line> features;
};

struct PaletteDesc {
  std::string file;
  int line = 0;
  std::map<char, ColourRef> entries;
};

struct Library {
  std::map<std::string, std::pair<std::uint32_t, std::string>> colours;  // name -> rgba, where
  std::map<std::string, PaletteDesc> palettes;
  std::vector<SpriteDesc> sprites;
  std::vector<PictureDesc> pictures;
};

bool ParseInt(const std::string& s, int& out);
bool ParseNumber(const std::string& s, float& out);

// A colour as written, or nothing when it names no colour.
std::optional<std::uint32_t> Resolve(const Library& lib, const std::string& text);
std::string ColourFault(const std::string& text);

// Paints a picture: its width × height pixels.
using PictureMaker = std::function<std::vector<std::uint32_t>()>;

// Checks a picture's feature lines and returns what paints them; nothing
// (and the faults in `errors`) when a feature line is wrong.
std::optional<PictureMaker> PlanPicture(const Library& lib, const PictureDesc& p,
                                        std::vector<std::string>& errors);

}  // namespace kestrin::art
