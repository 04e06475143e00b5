// kestrin_icons: the game's icons, drawn from its own art. The player's craft
// (its life icon where the craft would not fit) at a whole-number scale, so
// the pixel art stays crisp, on a rounded tile of the deep sea with an amber
// rim: the colours of the title screen.
//
//   kestrin_icons CONTENT_DIR OUT_DIR [--maskable] SIZE...
//
// writes OUT_DIR/kestrin-SIZE.png for each size (kestrin-maskable-SIZE.png with
// --maskable: the tile fills the whole square and the craft keeps inside the
// middle three fifths, the part every launcher's mask leaves visible).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/text_files.h"
#include "platform/draw/png_writer.h"
#include "platform/makers/art_loader.h"

namespace {

using kestrin::Sprite;

constexpr std::uint32_t kSea = 0x10304aff;  // "deep"
constexpr std::uint32_t kRim = 0xf2b234ff;  // "amber"
constexpr std::uint32_t kInk = 0x0d0b14ff;  // "ink"

struct Picture {
  int size;
  std::vector<std::uint8_t> rgba;
  void Set(int x, int y, std::uint32_t c) {
    if ((c & 0xff) == 0) return;
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
    p[0] = c >> 24;
    p[1] = (c >> 16) & 0xff;
    p[2] = (c >> 8) & 0xff;
    p[3] = c & 0xff;
  }
};

// Inside a square with corners rounded by `radius`, `inset` pixels in from
// the picture's edge.
bool InsideTile(int x, int y, int size, int inset, int radius) {
  const int lo = inset, hi = size - 1 - inset;
  if (x < lo || x > hi || y < lo || y > hi) return false;
  const int cx = x < lo + radius ? lo + radius : (x > hi - radius ? hi - radius : x);
  const int cy = y < lo + radius ? lo + radius : (y > hi - radius ? hi - radius : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

Picture Draw(int size, bool maskable, const Sprite& craft, const Sprite& small) {
  Picture pic{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  const int inset = maskable ? 0 : size / 16;
  const int radius = maskable ? 0 : size / 5;
  const int rim = std::max(1, size / 32);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (!InsideTile(x, y, size, inset, radius)) continue;
      const bool edge = !maskable && !InsideTile(x, y, size, inset + rim, std::max(0, radius - rim));
      pic.Set(x, y, edge ? kRim : kSea);
    }
  }
  // The largest whole-number scale that fits the room left for the craft.
  const int room = maskable ? size * 3 / 5 : size - 2 * (inset + rim) - size / 8;
  const Sprite* sprite = &craft;
  int scale = room / craft.width;
  if (scale < 1) {
    sprite = &small;
    scale = std::max(1, room / small.width);
  }
  const int w = sprite->width * scale, h = sprite->height * scale;
  const int ox = (size - w) / 2, oy = (size - h) / 2;
  const auto& pixels = sprite->pixels();
  // A one-scale-step shadow below and right, then the sprite.
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? std::max(1, scale / 2) : 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint32_t c = pixels[static_cast<std::size_t>(y / scale) * sprite->width + x / scale];
        if ((c & 0xff) == 0) continue;
        const int px = ox + x + shift, py = oy + y + shift;
        if (px >= size || py >= size) continue;
        pic.Set(px, py, pass == 0 ? kInk : c);
      }
    }
  }
  return pic;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kestrin_icons CONTENT_DIR OUT_DIR [--maskable] SIZE...\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path content = argv[1], out = argv[2];
  std::vector<std::string> errors;
  std::vector<kestrin::ArtLoader::Source> sources;
  for (auto& f : kestrin::ReadTextFiles(content / "art", "art", ".txt", errors)) {
    sources.push_back({std::move(f.file), std::move(f.text)});
  }
  const std::vector<Sprite> sprites = kestrin::ArtLoader::Read(sources, errors);
  const Sprite* craft = nullptr;
  const Sprite* small = nullptr;
  for (const Sprite& s : sprites) {
    if (s.name == "player1") craft = &s;
    if (s.name == "life_icon") small = &s;
  }
  if (!errors.empty() || !craft || !small) {
    for (const auto& e : errors) std::fprintf(stderr, "kestrin_icons: %s\n", e.c_str());
    std::fprintf(stderr, "kestrin_icons: no player1 and life_icon sprites in %s/art\n", content.c_str());
    return 1;
  }
  bool maskable = false;
  std::error_code ec;
  fs::create_directories(out, ec);
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--maskable") {
      maskable = true;
      continue;
    }
    const int size = std::atoi(arg.c_str());
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "kestrin_icons: a size is 16 to 1024 pixels, not '%s'\n", arg.c_str());
      return 2;
    }
    const Picture pic = Draw(size, maskable, *craft, *small);
    const fs::path file = out / ((maskable ? "kestrin-maskable-" : "kestrin-") + arg + ".png");
    std::string error;
    if (!kestrin::PngWriter::Write(file.string(), size, size, pic.rgba, error)) {
      std::fprintf(stderr, "kestrin_icons: %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
