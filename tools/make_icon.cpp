// kestrin_icon: draws the game's icon from its own art, the first player's
// craft on deep water, as a square PNG for the web app manifest and the
// desktop icons.
//
//   kestrin_icon --content DIR --size N [--maskable] [--sprite NAME] --out FILE
//
// The sprite is scaled by a whole number so its art pixels stay crisp. A
// plain icon lets the craft fill about three quarters of the square; a
// maskable one keeps it inside the middle circle (40 % of the size from the
// centre) that every launcher's mask leaves visible, the background filling
// the whole square.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/draw/png_writer.h"
#include "platform/makers/art_loader.h"

namespace {

using kestrin::ArtLoader;
using kestrin::Sprite;

constexpr std::uint32_t kBackground = 0x10304aFFu;  // the palette's "deep"

int Usage(const std::string& why) {
  std::cerr << "kestrin_icon: " << why << "\n"
            << "usage: kestrin_icon --content DIR --size N [--maskable] [--sprite NAME] --out FILE\n";
  return 2;
}

std::vector<ArtLoader::Source> ArtTexts(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<ArtLoader::Source> sources;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({f.string(), text.str()});
  }
  return sources;
}

}  // namespace

int main(int argc, char** argv) {
  std::string content, out, sprite_name = "player1";
  int size = 0;
  bool maskable = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--content") content = value();
    else if (a == "--out") out = value();
    else if (a == "--sprite") sprite_name = value();
    else if (a == "--maskable") maskable = true;
    else if (a == "--size") size = std::atoi(value().c_str());
    else return Usage("unknown option " + a);
  }
  if (content.empty() || out.empty()) return Usage("--content and --out are needed");
  if (size < 16 || size > 4096) return Usage("--size must be 16 to 4096 pixels");

  std::vector<std::string> errors;
  const auto sprites = ArtLoader::Read(ArtTexts(std::filesystem::path(content) / "art"), errors);
  for (const auto& e : errors) std::cerr << e << "\n";
  if (!errors.empty()) return 1;
  const auto it = std::find_if(sprites.begin(), sprites.end(), [&](const Sprite& s) { return s.name == sprite_name; });
  if (it == sprites.end()) {
    std::cerr << "kestrin_icon: no sprite named " << sprite_name << " in " << content << "/art\n";
    return 1;
  }
  const Sprite& sprite = *it;
  const int longest = std::max(sprite.width, sprite.height);
  // Maskable: the sprite's corners must stay inside a circle of 0.4 * size,
  // so its longest side is at most 0.8 * size / sqrt(2), about 0.56; 0.5 leaves room.
  const double share = maskable ? 0.5 : 0.75;
  const int scale = std::max(1, static_cast<int>(share * size / longest));
  const int left = (size - sprite.width * scale) / 2;
  const int top = (size - sprite.height * scale) / 2;

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  const auto& pixels = sprite.pixels();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t c = kBackground;
      const int sx = x - left, sy = y - top;
      if (sx >= 0 && sy >= 0 && sx < sprite.width * scale && sy < sprite.height * scale) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(sy / scale) * sprite.width + sx / scale];
        const std::uint32_t alpha = p & 0xFFu;
        // Blend over the background (the art has half-clear shadows).
        auto mix = [&](int shift) {
          const std::uint32_t f = (p >> shift) & 0xFFu, b = (kBackground >> shift) & 0xFFu;
          return ((f * alpha + b * (255 - alpha) + 127) / 255) << shift;
        };
        c = mix(24) | mix(16) | mix(8) | 0xFFu;
      }
      std::uint8_t* o = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      o[0] = c >> 24;
      o[1] = (c >> 16) & 0xFF;
      o[2] = (c >> 8) & 0xFF;
      o[3] = 0xFF;
    }
  }
  std::string error;
  if (!kestrin::PngWriter::Write(out, size, size, rgba, error)) {
    std::cerr << "kestrin_icon: " << error << "\n";
    return 1;
  }
  return 0;
}
