#include "platform/makers/art_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/content/content.h"
#include "platform/content/text_files.h"

namespace kestrin {
namespace {

constexpr int kMaxSide = 4096;

struct Line {
  int number = 0;
  std::vector<std::string> tokens;
};

// Splits a line into words. "#" starts a comment when it stands alone as a
// word ("# like this"), so colour values such as #ff0000 are never cut.
std::vector<std::string> Tokens(const std::string& raw) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < raw.size()) {
    while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
    if (i >= raw.size()) break;
    std::size_t j = i;
    while (j < raw.size() && !std::isspace(static_cast<unsigned char>(raw[j]))) ++j;
    std::string word = raw.substr(i, j - i);
    if (word == "#" || (word[0] == '#' && out.empty() && word.size() > 1 && word[1] == '#')) {
      // "# comment" or a "##" banner line.
      break;
    }
    out.push_back(std::move(word));
    i = j;
  }
  return out;
}

bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseNumber(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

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

bool IsEntry(const Line& l) { return l.tokens.size() == 2 && l.tokens[0].size() == 1; }

// One file into the library; faults go to `errors`.
void ParseFile(const ArtLoader::Source& src, Library& lib, std::vector<std::string>& errors) {
  enum class Ctx { top, palette, sprite, sprite_palette, frame, picture } ctx = Ctx::top;
  PaletteDesc* palette = nullptr;
  std::istringstream in(src.text);
  std::string raw;
  int number = 0;
  auto fail = [&](const std::string& what) { errors.push_back(FileLinePrefix(src.file, number) + what); };
  auto add_entry = [&](std::map<char, ColourRef>& entries, const Line& l) {
    const char key = l.tokens[0][0];
    if (key == '#') {
      fail("'#' cannot be a palette key (it starts comments)");
      return;
    }
    entries[key] = {l.tokens[1], l.number};
  };
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line l{number, Tokens(raw)};
    if (l.tokens.empty()) continue;
    const std::string& word = l.tokens[0];
    const std::size_t n = l.tokens.size();

    // Keywords that begin something new end whatever block is open.
    if (word == "end" && n == 1) {
      ctx = Ctx::top;
      continue;
    }
    if (word == "colour" || word == "color") {
      ctx = Ctx::top;
      std::uint32_t rgba = 0;
      if (n != 3) {
        fail("expected 'colour NAME #rrggbb'");
      } else if (!ArtLoader::ParseHexColour(l.tokens[2], rgba)) {
        fail("colour '" + l.tokens[1] + "': expected #rrggbb or #rrggbbaa, not '" + l.tokens[2] + "'");
      } else if (auto it = lib.colours.find(l.tokens[1]); it != lib.colours.end()) {
        fail("colour '" + l.tokens[1] + "' is already defined at " + it->second.second);
      } else {
        lib.colours[l.tokens[1]] = {rgba, src.file + ":" + std::to_string(number)};
      }
      continue;
    }
    if (word == "sprite") {
      ctx = Ctx::top;
      if (n != 2) {
        fail("expected 'sprite NAME'");
        continue;
      }
      SpriteDesc s;
      s.file = src.file;
      s.line = number;
      s.name = l.tokens[1];
      lib.sprites.push_back(std::move(s));
      ctx = Ctx::sprite;
      continue;
    }
    if (word == "picture") {
      ctx = Ctx::top;
      PictureDesc p;
      if (n != 4 || !ParseInt(l.tokens[2], p.width) || !ParseInt(l.tokens[3], p.height)) {
        fail("expected 'picture NAME WIDTH HEIGHT' (whole art pixels)");
        continue;
      }
      if (p.width < 1 || p.height < 1 || p.width > kMaxSide || p.height > kMaxSide) {
        fail("picture size must be 1 to " + std::to_string(kMaxSide) + " pixels each way");
        continue;
      }
      p.file = src.file;
      p.line = number;
      p.name = l.tokens[1];
      lib.pictures.push_back(std::move(p));
      ctx = Ctx::picture;
      continue;
    }

    switch (ctx) {
      case Ctx::top:
      case Ctx::palette:
        if (word == "palette") {
          if (n != 2) {
            fail("expected 'palette NAME' (a shared palette; sprites use 'palette' inside them)");
            ctx = Ctx::top;
            continue;
          }
          if (auto it = lib.palettes.find(l.tokens[1]); it != lib.palettes.end()) {
            fail("palette '" + l.tokens[1] + "' is already defined at " + it->second.file + ":" +
                 std::to_string(it->second.line));
            ctx = Ctx::top;
            continue;
          }
          palette = &lib.palettes[l.tokens[1]];
          palette->file = src.file;
          palette->line = number;
          ctx = Ctx::palette;
          continue;
        }
        if (ctx == Ctx::palette && IsEntry(l)) {
          add_entry(palette->entries, l);
          continue;
        }
        fail(ctx == Ctx::palette ? "expected a palette entry 'C COLOUR'"
                                 : "expected 'colour', 'palette', 'sprite' or 'picture', not '" +
                                       word + "'");
        continue;

      case Ctx::sprite_palette:
        if (IsEntry(l)) {
          add_entry(lib.sprites.back().entries, l);
          continue;
        }
        [[fallthrough]];
      case Ctx::frame:
        if (ctx == Ctx::frame && n == 1 && word != "frame" && word != "palette") {
          lib.sprites.back().frames.back().push_back({number, word});
          continue;
        }
        [[fallthrough]];
      case Ctx::sprite: {
        SpriteDesc& s = lib.sprites.back();
        if (word == "ppu") {
          if (n != 2 || !ParseNumber(l.tokens[1], s.ppu) || s.ppu <= 0.0f) {
            fail("expected 'ppu N' with N > 0 (art pixels per world unit)");
          }
          ctx = Ctx::sprite;
        } else if (word == "pivot") {
          if (n != 3 || !ParseNumber(l.tokens[1], s.pivot.x) || !ParseNumber(l.tokens[2], s.pivot.y)) {
            fail("expected 'pivot X Y' (fractions of the picture from its bottom left)");
          }
          ctx = Ctx::sprite;
        } else if (word == "palette") {
          if (n > 2) {
            fail("expected 'palette' or 'palette NAME'");
          } else if (n == 2) {
            s.shared_palette = l.tokens[1];
            s.shared_palette_line = number;
          }
          ctx = Ctx::sprite_palette;
        } else if (word == "frame") {
          if (n != 1) fail("'frame' stands alone; its pixel rows follow on the next lines");
          s.frames.emplace_back();
          ctx = Ctx::frame;
        } else if (ctx == Ctx::sprite_palette) {
          fail("expected a palette entry 'C COLOUR' (one character, one colour)");
        } else if (n == 1 && ctx == Ctx::sprite) {
          fail("pixel row before any 'frame' line");
        } else {
          fail("unknown sprite line '" + word + "' (expected ppu, pivot, palette or frame)");
        }
        continue;
      }

      case Ctx::picture: {
        PictureDesc& p = lib.pictures.back();
        if (word == "ppu") {
          if (n != 2 || !ParseNumber(l.tokens[1], p.ppu) || p.ppu <= 0.0f) {
            fail("expected 'ppu N' with N > 0 (art pixels per world unit)");
          }
        } else if (word == "pivot") {
          if (n != 3 || !ParseNumber(l.tokens[1], p.pivot.x) || !ParseNumber(l.tokens[2], p.pivot.y)) {
            fail("expected 'pivot X Y' (fractions of the picture from its bottom left)");
          }
        } else if (word == "seed") {
          int seed = 0;
          if (n != 2 || !ParseInt(l.tokens[1], seed)) {
            fail("expected 'seed N' (a whole number)");
          } else {
            p.seed = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
          }
        } else {
          p.features.push_back(l);
        }
        continue;
      }
    }
  }
}

// --- Colours -------------------------------------------------------------------

std::optional<std::uint32_t> Resolve(const Library& lib, const std::string& text) {
  if (text == "." || text == "clear" || text == "none") return 0u;
  std::uint32_t rgba = 0;
  if (ArtLoader::ParseHexColour(text, rgba)) return rgba;
  if (auto it = lib.colours.find(text); it != lib.colours.end()) return it->second.first;
  return std::nullopt;
}

std::string ColourFault(const std::string& text) {
  return "unknown colour '" + text + "' (expected #rrggbb, #rrggbbaa, '.' or a colour name)";
}

// --- Pictures --------------------------------------------------------------------

// Small, fixed random source: the same picture on every machine.
class PictureRandom {
 public:
  explicit PictureRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi], both whole numbers.
  int Between(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t state_;
};

double Hash01(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  PictureRandom r(a ^ (b * 0xD6E8FEB86659FD93ull) ^ (c * 0xA0761D6478BD642Full));
  return r.Unit();
}

double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise that wraps around both ways, so repeated pictures tile.
double Noise(std::uint64_t key, double u, double v, int cells_x, int cells_y) {
  const double fx = std::floor(u);
  const double fy = std::floor(v);
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  auto at = [&](int x, int y) {
    const auto wx = static_cast<std::uint64_t>(((x % cells_x) + cells_x) % cells_x);
    const auto wy = static_cast<std::uint64_t>(((y % cells_y) + cells_y) % cells_y);
    return Hash01(key, wx, wy);
  };
  const double tx = Smooth(u - fx);
  const double ty = Smooth(v - fy);
  const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return a + (b - a) * ty;
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<std::size_t>(w) * h, 0u) {}
  void Set(int x, int y, std::uint32_t c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    pixels_[static_cast<std::size_t>(y) * w_ + x] = c;
  }
  void Rect(int x, int y, int w, int h, std::uint32_t c) {
    for (int j = std::max(0, y); j < std::min(h_, y + h); ++j) {
      for (int i = std::max(0, x); i < std::min(w_, x + w); ++i) Set(i, j, c);
    }
  }
  void Disc(int cx, int cy, int r, std::uint32_t c) {
    for (int j = -r; j <= r; ++j) {
      for (int i = -r; i <= r; ++i) {
        if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
      }
    }
  }
  int w() const { return w_; }
  int h() const { return h_; }
  std::vector<std::uint32_t>& pixels() { return pixels_; }

 private:
  int w_, h_;
  std::vector<std::uint32_t> pixels_;
};

bool DrawPicture(const Library& lib, const PictureDesc& p, Sprite& out,
                 std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  Canvas canvas(p.width, p.height);
  PictureRandom random(p.seed);
  std::uint64_t feature_index = 0;
  for (const Line& f : p.features) {
    ++feature_index;
    const auto& t = f.tokens;
    const std::string& kind = t[0];
    auto fail = [&](const std::string& what) { errors.push_back(FileLinePrefix(p.file, f.number) + what); };
    auto shape = [&](const char* usage, std::size_t min_args, std::size_t max_args) {
      if (t.size() - 1 < min_args || t.size() - 1 > max_args) {
        fail(std::string("expected '") + usage + "'");
        return false;
      }
      return true;
    };
    auto colour = [&](std::size_t i, std::uint32_t& c) {
      auto r = Resolve(lib, t[i]);
      if (!r) {
        fail(ColourFault(t[i]));
        return false;
      }
      c = *r;
      return true;
    };
    auto integer = [&](std::size_t i, int& v, int lo, int hi) {
      if (!ParseInt(t[i], v) || v < lo || v > hi) {
        fail("'" + t[i] + "': expected a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi));
        return false;
      }
      return true;
    };
    auto number = [&](std::size_t i, float& v, float lo, float hi) {
      if (!ParseNumber(t[i], v) || v < lo || v > hi) {
        std::ostringstream s;
        s << "'" << t[i] << "': expected a number from " << lo << " to " << hi;
        fail(s.str());
        return false;
      }
      return true;
    };
    const int big = kMaxSide * 4;
    std::uint32_t c = 0;
    std::uint32_t c2 = 0;

    if (kind == "base") {
      if (shape("base COLOUR", 1, 1) && colour(1, c)) canvas.Rect(0, 0, p.width, p.height, c);
    } else if (kind == "gradient") {
      if (shape("gradient TOP_COLOUR BOTTOM_COLOUR", 2, 2) && colour(1, c) && colour(2, c2)) {
        for (int y = 0; y < p.height; ++y) {
          const double k = p.height > 1 ? static_cast<double>(y) / (p.height - 1) : 0.0;
          std::uint32_t mixed = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            const double a = (c >> shift) & 0xFF;
            const double b = (c2 >> shift) & 0xFF;
            mixed |= static_cast<std::uint32_t>(std::lround(a + (b - a) * k)) << shift;
          }
          canvas.Rect(0, y, p.width, 1, mixed);
        }
      }
    } else if (kind == "noise") {
      int scale = 0;
      float threshold = 0;
      if (shape("noise COLOUR SCALE THRESHOLD", 3, 3) && colour(1, c) && integer(2, scale, 1, big) &&
          number(3, threshold, 0.0f, 1.0f)) {
        const int cx = std::max(1, static_cast<int>(std::lround(static_cast<double>(p.width) / scale)));
        const int cy = std::max(1, static_cast<int>(std::lround(static_cast<double>(p.height) / scale)));
        const std::uint64_t key = p.seed * 131 + feature_index;
        for (int y = 0; y < p.height; ++y) {
          for (int x = 0; x < p.width; ++x) {
            const double u = static_cast<double>(x) * cx / p.width;
            const double v = static_cast<double>(y) * cy / p.height;
            const double n = 0.7 * Noise(key, u, v, cx, cy) +
                             0.3 * Noise(key + 7, u * 2, v * 2, cx * 2, cy * 2);
            if (n >= threshold) canvas.Set(x, y, c);
          }
        }
      }
    } else if (kind == "speckle") {
      float fraction = 0;
      if (shape("speckle COLOUR FRACTION", 2, 2) && colour(1, c) && number(2, fraction, 0.0f, 1.0f)) {
        for (int y = 0; y < p.height; ++y) {
          for (int x = 0; x < p.width; ++x) {
            if (random.Unit() < fraction) canvas.Set(x, y, c);
          }
        }
      }
    } else if (kind == "dots") {
      int count = 0;
      int size = 1;
      if (shape("dots COLOUR COUNT [SIZE]", 2, 3) && colour(1, c) && integer(2, count, 0, 1 << 20) &&
          (t.size() < 4 || integer(3, size, 1, big))) {
        for (int i = 0; i < count; ++i) {
          const int x = random.Between(0, p.width - 1);
          const int y = random.Between(0, p.height - 1);
          canvas.Rect(x, y, size, size, c);
        }
      }
    } else if (kind == "river") {
      int width = 0;
      int x0 = 0;
      int wander = 0;
      int bank = 0;
      if (shape("river COLOUR WIDTH X WANDER [BANK_COLOUR BANK_WIDTH]", 4, 6) && colour(1, c) &&
          integer(2, width, 1, big) && integer(3, x0, -big, big) && integer(4, wander, 0, big) &&
          (t.size() == 5 || (t.size() == 7 && colour(5, c2) && integer(6, bank, 0, big)) ||
           (t.size() == 6 && (fail("a river bank needs a colour and a width"), false)))) {
        const int cells = std::max(1, static_cast<int>(std::lround(p.height / 40.0)));
        const std::uint64_t key = p.seed * 131 + feature_index;
        for (int y = 0; y < p.height; ++y) {
          const double v = static_cast<double>(y) * cells / p.height;
          const double centre = x0 + wander * (2.0 * Noise(key, 0.0, v, 1, cells) - 1.0);
          for (int x = 0; x < p.width; ++x) {
            const double d = std::abs(x + 0.5 - centre);
            if (d < width / 2.0) {
              canvas.Set(x, y, c);
            } else if (bank > 0 && d < width / 2.0 + bank) {
              canvas.Set(x, y, c2);
            }
          }
        }
      }
    } else if (kind == "road" || kind == "hroad") {
      int width = 0;
      int at = 0;
      const bool vertical = kind == "road";
      if (shape(vertical ? "road COLOUR WIDTH X [LINE_COLOUR]" : "hroad COLOUR WIDTH Y [LINE_COLOUR]", 3,
                4) &&
          colour(1, c) && integer(2, width, 1, big) && integer(3, at, -big, big) &&
          (t.size() == 4 || colour(4, c2))) {
        const int from = at - width / 2;
        if (vertical) {
          canvas.Rect(from, 0, width, p.height, c);
        } else {
          canvas.Rect(0, from, p.width, width, c);
        }
        if (t.size() == 5) {  // dashed centre line, 4 on, 4 off
          const int length = vertical ? p.height : p.width;
          for (int i = 0; i < length; i += 8) {
            if (vertical) {
              canvas.Rect(at, i, 1, 4, c2);
            } else {
              canvas.Rect(i, at, 4, 1, c2);
            }
          }
        }
      }
    } else if (kind == "rect") {
      int x = 0, y = 0, w = 0, h = 0;
      if (shape("rect COLOUR X Y W H", 5, 5) && colour(1, c) && integer(2, x, -big, big) &&
          integer(3, y, -big, big) && integer(4, w, 0, big) && integer(5, h, 0, big)) {
        canvas.Rect(x, y, w, h, c);
      }
    } else if (kind == "circle") {
      int x = 0, y = 0, r = 0;
      if (shape("circle COLOUR X Y R", 4, 4) && colour(1, c) && integer(2, x, -big, big) &&
          integer(3, y, -big, big) && integer(4, r, 0, big)) {
        canvas.Disc(x, y, r, c);
      }
    } else if (kind == "fields") {
      int count = 0, lo = 0, hi = 0;
      if (shape("fields COLOUR COUNT MIN_SIDE MAX_SIDE [BORDER_COLOUR]", 4, 5) && colour(1, c) &&
          integer(2, count, 0, 1 << 16) && integer(3, lo, 1, big) && integer(4, hi, lo, big) &&
          (t.size() == 5 || colour(5, c2))) {
        for (int i = 0; i < count; ++i) {
          const int w = random.Between(lo, hi);
          const int h = random.Between(lo, hi);
          const int x = random.Between(-w / 2, p.width - w / 2);
          const int y = random.Between(-h / 2, p.height - h / 2);
          if (t.size() == 6) {
            canvas.Rect(x, y, w, h, c2);
            canvas.Rect(x + 1, y + 1, w - 2, h - 2, c);
          } else {
            canvas.Rect(x, y, w, h, c);
          }
        }
      }
    } else if (kind == "craters") {
      int count = 0, lo = 0, hi = 0;
      if (shape("craters COLOUR RIM_COLOUR COUNT MIN_RADIUS MAX_RADIUS", 5, 5) && colour(1, c) &&
          colour(2, c2) && integer(3, count, 0, 1 << 16) && integer(4, lo, 1, big) &&
          integer(5, hi, lo, big)) {
        for (int i = 0; i < count; ++i) {
          const int r = random.Between(lo, hi);
          const int x = random.Between(0, p.width - 1);
          const int y = random.Between(0, p.height - 1);
          canvas.Disc(x, y, r, c2);
          canvas.Disc(x, y, std::max(0, r - 1), c);
        }
      }
    } else {
      fail("unknown picture feature '" + kind +
           "' (expected base, gradient, noise, speckle, dots, river, road, hroad, rect, circle, "
           "fields or craters)");
    }
  }
  if (errors.size() != before) return false;
  out.name = p.name;
  out.width = p.width;
  out.height = p.height;
  out.pixels = std::move(canvas.pixels());
  out.pixels_per_unit = p.ppu;
  out.pivot = p.pivot;
  return true;
}

// --- Sprites ---------------------------------------------------------------------

bool BuildSprite(const Library& lib, const SpriteDesc& s, std::vector<Sprite>& out,
                 std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  std::map<char, std::uint32_t> palette{{'.', 0u}};
  if (!s.shared_palette.empty()) {
    auto it = lib.palettes.find(s.shared_palette);
    if (it == lib.palettes.end()) {
      errors.push_back(FileLinePrefix(s.file, s.shared_palette_line) + "no palette named '" +
                       s.shared_palette + "'");
    } else {
      for (const auto& [key, ref] : it->second.entries) {
        if (auto c = Resolve(lib, ref.text)) {
          palette[key] = *c;
        } else {
          errors.push_back(FileLinePrefix(it->second.file, ref.line) + ColourFault(ref.text));
        }
      }
    }
  }
  for (const auto& [key, ref] : s.entries) {
    if (auto c = Resolve(lib, ref.text)) {
      palette[key] = *c;
    } else {
      errors.push_back(FileLinePrefix(s.file, ref.line) + ColourFault(ref.text));
    }
  }
  if (s.frames.empty()) {
    errors.push_back(FileLinePrefix(s.file, s.line) + "sprite '" + s.name + "' has no frame");
    return false;
  }
  int width = -1;
  int height = -1;
  std::vector<Sprite> made;
  for (std::size_t f = 0; f < s.frames.size(); ++f) {
    const auto& rows = s.frames[f];
    if (rows.empty()) {
      errors.push_back(FileLinePrefix(s.file, s.line) + "sprite '" + s.name + "': frame " +
                       std::to_string(f) + " has no pixel rows");
      continue;
    }
    if (height < 0) height = static_cast<int>(rows.size());
    if (static_cast<int>(rows.size()) != height) {
      errors.push_back(FileLinePrefix(s.file, rows.front().first) + "frame " + std::to_string(f) + " has " +
                       std::to_string(rows.size()) + " rows; the first frame has " +
                       std::to_string(height));
      continue;
    }
    if (height > kMaxSide) {
      errors.push_back(FileLinePrefix(s.file, rows.front().first) + "too many rows (at most " +
                       std::to_string(kMaxSide) + ")");
      continue;
    }
    Sprite sprite;
    for (const auto& [line, row] : rows) {
      if (width < 0) width = static_cast<int>(row.size());
      if (static_cast<int>(row.size()) != width || width > kMaxSide) {
        errors.push_back(FileLinePrefix(s.file, line) + "row is " + std::to_string(row.size()) +
                         " pixels wide; the sprite is " + std::to_string(width));
        continue;
      }
      for (std::size_t x = 0; x < row.size(); ++x) {
        auto it = palette.find(row[x]);
        if (it == palette.end()) {
          errors.push_back(FileLinePrefix(s.file, line) + "column " + std::to_string(x + 1) + ": '" +
                           std::string(1, row[x]) + "' is not in the palette");
          break;
        }
        sprite.pixels.push_back(it->second);
      }
    }
    sprite.width = width;
    sprite.height = height;
    sprite.pixels_per_unit = s.ppu;
    sprite.pivot = s.pivot;
    made.push_back(std::move(sprite));
  }
  if (errors.size() != before) return false;
  for (std::size_t f = 0; f < made.size(); ++f) {
    made[f].name = s.name + "/" + std::to_string(f);
    if (f == 0) {
      Sprite first = made[0];
      first.name = s.name;
      out.push_back(std::move(first));
    }
    out.push_back(std::move(made[f]));
  }
  return true;
}

}  // namespace

bool ArtLoader::ParseHexColour(const std::string& text, std::uint32_t& rgba) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    const int d = (c >= '0' && c <= '9')   ? c - '0'
                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                           : -1;
    if (d < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  if (text.size() == 7) value = (value << 8) | 0xFFu;
  rgba = value;
  return true;
}

std::vector<Sprite> ArtLoader::Read(const std::vector<Source>& sources,
                                    std::vector<std::string>& errors) {
  Library lib;
  for (const auto& src : sources) ParseFile(src, lib, errors);
  std::vector<Sprite> sprites;
  std::map<std::string, std::string> defined;  // sprite name -> where
  auto claim = [&](const std::string& name, const std::string& file, int line) {
    const std::string here = file + ":" + std::to_string(line);
    auto [it, fresh] = defined.emplace(name, here);
    if (!fresh) errors.push_back(FileLinePrefix(file, line) + "'" + name + "' is already defined at " + it->second);
    return fresh;
  };
  for (const auto& s : lib.sprites) {
    if (claim(s.name, s.file, s.line)) BuildSprite(lib, s, sprites, errors);
  }
  for (const auto& p : lib.pictures) {
    if (!claim(p.name, p.file, p.line)) continue;
    Sprite sprite;
    if (DrawPicture(lib, p, sprite, errors)) sprites.push_back(std::move(sprite));
  }
  return sprites;
}

void ArtLoader::LoadFolder(const std::filesystem::path& folder, const std::string& shown,
                           Content& content, std::vector<std::string>& errors) {
  std::vector<Source> sources;
  for (auto& f : ReadTextFiles(folder, shown, ".txt", errors)) {
    sources.push_back({std::move(f.file), std::move(f.text)});
  }
  for (auto& sprite : Read(sources, errors)) content.AddSprite(std::move(sprite));
}

}  // namespace kestrin
