// Pictures drawn from features: a picture's feature lines ("base", "noise",
// "river", ...) painted one after the other onto a blank canvas. Each
// feature is one row of kFeatures: its keyword, its arguments (what each is
// and the range it accepts) and the painting it does. The arguments are
// read and checked in one place (ReadArguments), so every feature reports a
// wrong argument the same way; adding a feature is adding a row.
//
// Checking is done at load (PlanPicture), painting when the pixels are first
// asked for: the plan holds every checked argument, so painting cannot fail.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "platform/content/text_files.h"
#include "platform/makers/art_library.h"

namespace kestrin::art {
namespace {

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

// Value noise that wraps around both ways, so repeated pictures tile. The
// lattice values are worked out once per field, not once per pixel.
class NoiseField {
 public:
  NoiseField(std::uint64_t key, int cells_x, int cells_y)
      : cx_(cells_x), cy_(cells_y), at_(static_cast<std::size_t>(cells_x) * cells_y) {
    for (int y = 0; y < cy_; ++y) {
      for (int x = 0; x < cx_; ++x) {
        at_[static_cast<std::size_t>(y) * cx_ + x] =
            Hash01(key, static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
      }
    }
  }
  double operator()(double u, double v) const {
    const double fx = std::floor(u);
    const double fy = std::floor(v);
    const int x0 = Wrap(static_cast<int>(fx), cx_);
    const int y0 = Wrap(static_cast<int>(fy), cy_);
    const int x1 = x0 + 1 == cx_ ? 0 : x0 + 1;
    const int y1 = y0 + 1 == cy_ ? 0 : y0 + 1;
    const double tx = Smooth(u - fx);
    const double ty = Smooth(v - fy);
    const double a = At(x0, y0) + (At(x1, y0) - At(x0, y0)) * tx;
    const double b = At(x0, y1) + (At(x1, y1) - At(x0, y1)) * tx;
    return a + (b - a) * ty;
  }

  double At(int x, int y) const { return at_[static_cast<std::size_t>(y) * cx_ + x]; }

 private:
  static int Wrap(int i, int n) { return ((i % n) + n) % n; }
  int cx_, cy_;
  std::vector<double> at_;
};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<std::size_t>(w) * h, 0u) {}
  void Set(int x, int y, std::uint32_t c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
    if (!mask_.empty() && !Allowed(before_[i])) return;
    pixels_[i] = c;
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
  // The colour a feature found at a pixel: what was there before it began
  // (so a feature never reacts to its own strokes). Outside: transparent.
  std::uint32_t Before(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0u;
    return before_[static_cast<std::size_t>(y) * w_ + x];
  }
  // Starts a feature: keeps the picture as it stands and, with an "on"
  // list, limits the feature to pixels of those colours.
  void Begin(std::vector<std::uint32_t> mask, bool reads_picture) {
    mask_ = std::move(mask);
    if (!mask_.empty() || reads_picture) before_ = pixels_;
  }
  std::vector<std::uint32_t>& pixels() { return pixels_; }

 private:
  bool Allowed(std::uint32_t c) const { return std::find(mask_.begin(), mask_.end(), c) != mask_.end(); }
  int w_, h_;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint32_t> before_;
  std::vector<std::uint32_t> mask_;
};

// --- The feature table -------------------------------------------------------------

// One argument of a feature line: what it is, its name in the usage text,
// and for whole numbers and numbers the range it accepts.
struct Arg {
  enum Kind { colour, whole, number } kind;
  const char* name;
  double lo = 0.0;
  double hi = 0.0;
  bool at_least_previous = false;  // the lowest value is the argument before it (MAX after MIN)
};

constexpr int kBig = kMaxSide * 4;  // coordinates and sizes may reach well past the picture

Arg Colour(const char* name) { return {Arg::colour, name}; }
Arg Whole(const char* name, int lo, int hi) { return {Arg::whole, name, double(lo), double(hi)}; }
Arg Number(const char* name, float lo, float hi) { return {Arg::number, name, lo, hi}; }
Arg AtLeastPrevious(const char* name, int hi) { return {Arg::whole, name, 0.0, double(hi), true}; }

// A checked argument of a feature line.
struct ArgValue {
  std::uint32_t colour = 0;
  int whole = 0;
  float number = 0.0f;
};

// What a picture's painting needs of it.
struct PictureSize {
  int width = 0;
  int height = 0;
  std::uint64_t seed = 1;
};

// A feature line being painted: its checked arguments and the picture.
struct Feature {
  const PictureSize& picture;
  Canvas& canvas;
  PictureRandom& random;
  std::uint64_t index;                // 1-based place among the picture's feature lines; keys its noise
  const std::vector<ArgValue>& args;  // only those given

  bool has(std::size_t i) const { return i < args.size(); }
  std::uint32_t colour(std::size_t i) const { return args[i].colour; }
  int whole(std::size_t i) const { return args[i].whole; }
  float number(std::size_t i) const { return args[i].number; }
  int width() const { return picture.width; }
  int height() const { return picture.height; }
  std::uint64_t noise_key() const { return picture.seed * 131 + index; }
  // A river's course depends on where it runs and how far it wanders, not
  // on its line: a narrower band of another colour on the same place
  // follows the same bends (a channel inside the river, a core of lava).
  std::uint64_t course_key(int at, int wander) const {
    return picture.seed * 0x9E3779B1ull + static_cast<std::uint64_t>(at + 65536) * 977 +
           static_cast<std::uint64_t>(wander);
  }
};

struct FeatureRow {
  const char* keyword;
  std::vector<Arg> args;
  std::size_t required;  // the rest are optional, given all together or not at all
  void (*paint)(Feature& f);
  const char* partial = nullptr;  // the fault when only some optional arguments are given
  bool reads_picture = false;     // looks at what earlier features painted (Canvas::Before)
};

void PaintBase(Feature& f) { f.canvas.Rect(0, 0, f.width(), f.height(), f.colour(0)); }

// Top colour at the first row, blending channel by channel to the bottom one.
void PaintGradient(Feature& f) {
  const std::uint32_t top = f.colour(0);
  const std::uint32_t bottom = f.colour(1);
  for (int y = 0; y < f.height(); ++y) {
    const double k = f.height() > 1 ? static_cast<double>(y) / (f.height() - 1) : 0.0;
    std::uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const double a = (top >> shift) & 0xFF;
      const double b = (bottom >> shift) & 0xFF;
      mixed |= static_cast<std::uint32_t>(std::lround(a + (b - a) * k)) << shift;
    }
    f.canvas.Rect(0, y, f.width(), 1, mixed);
  }
}

// Two octaves of tiling value noise over the whole picture, one value a
// pixel, features of about `scale` pixels. Where each column and row falls
// in the lattice is worked out once, so a pixel costs a few lookups.
std::vector<double> NoiseGrid(std::uint64_t key, int width, int height, int scale) {
  const int cx = std::max(1, static_cast<int>(std::lround(static_cast<double>(width) / scale)));
  const int cy = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) / scale)));
  struct Octave {
    NoiseField field;
    double weight;
    int cells_x, cells_y;
  };
  const Octave octaves[2] = {{NoiseField(key, cx, cy), 0.7, cx, cy},
                             {NoiseField(key + 7, cx * 2, cy * 2), 0.3, cx * 2, cy * 2}};
  std::vector<double> grid(static_cast<std::size_t>(width) * height, 0.0);
  // One lattice cell and the smoothed place in it, for a column or a row.
  struct Span {
    int lo, hi;
    double t;
  };
  auto spans = [](int count, int cells) {
    std::vector<Span> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const double p = static_cast<double>(i) * cells / count;
      const double fp = std::floor(p);
      const int lo = ((static_cast<int>(fp) % cells) + cells) % cells;
      out[i] = {lo, lo + 1 == cells ? 0 : lo + 1, Smooth(p - fp)};
    }
    return out;
  };
  for (const Octave& o : octaves) {
    const std::vector<Span> columns = spans(width, o.cells_x);
    const std::vector<Span> rows = spans(height, o.cells_y);
    for (int y = 0; y < height; ++y) {
      const Span& r = rows[y];
      double* out = grid.data() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < width; ++x) {
        const Span& c = columns[x];
        const double a = o.field.At(c.lo, r.lo) + (o.field.At(c.hi, r.lo) - o.field.At(c.lo, r.lo)) * c.t;
        const double b = o.field.At(c.lo, r.hi) + (o.field.At(c.hi, r.hi) - o.field.At(c.lo, r.hi)) * c.t;
        out[x] += o.weight * (a + (b - a) * r.t);
      }
    }
  }
  return grid;
}

// Pixels where the noise is at or above the threshold.
void PaintNoise(Feature& f) {
  const float threshold = f.number(2);
  const std::vector<double> n = NoiseGrid(f.noise_key(), f.width(), f.height(), f.whole(1));
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      if (n[static_cast<std::size_t>(y) * f.width() + x] >= threshold) f.canvas.Set(x, y, f.colour(0));
    }
  }
}

void PaintSpeckle(Feature& f) {
  const float fraction = f.number(1);
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      if (f.random.Unit() < fraction) f.canvas.Set(x, y, f.colour(0));
    }
  }
}

void PaintDots(Feature& f) {
  const int size = f.has(2) ? f.whole(2) : 1;
  for (int i = 0; i < f.whole(1); ++i) {
    const int x = f.random.Between(0, f.width() - 1);
    const int y = f.random.Between(0, f.height() - 1);
    f.canvas.Rect(x, y, size, size, f.colour(0));
  }
}

// A vertical band whose centre wanders with the noise, with optional banks.
void PaintRiver(Feature& f) {
  const int width = f.whole(1);
  const int x0 = f.whole(2);
  const int wander = f.whole(3);
  const std::uint32_t bank_colour = f.has(4) ? f.colour(4) : 0u;
  const int bank = f.has(5) ? f.whole(5) : 0;
  const int cells = std::max(1, static_cast<int>(std::lround(f.height() / 40.0)));
  const NoiseField course(f.course_key(x0, wander), 1, cells);
  for (int y = 0; y < f.height(); ++y) {
    const double v = static_cast<double>(y) * cells / f.height();
    const double centre = x0 + wander * (2.0 * course(0.0, v) - 1.0);
    for (int x = 0; x < f.width(); ++x) {
      const double d = std::abs(x + 0.5 - centre);
      if (d < width / 2.0) {
        f.canvas.Set(x, y, f.colour(0));
      } else if (bank > 0 && d < width / 2.0 + bank) {
        f.canvas.Set(x, y, bank_colour);
      }
    }
  }
}

// A straight road across the picture, with a dashed centre line (4 on, 4
// off) when it has a line colour.
void PaintRoad(Feature& f, bool vertical) {
  const int width = f.whole(1);
  const int at = f.whole(2);
  const int from = at - width / 2;
  if (vertical) {
    f.canvas.Rect(from, 0, width, f.height(), f.colour(0));
  } else {
    f.canvas.Rect(0, from, f.width(), width, f.colour(0));
  }
  if (!f.has(3)) return;
  const int length = vertical ? f.height() : f.width();
  for (int i = 0; i < length; i += 8) {
    if (vertical) {
      f.canvas.Rect(at, i, 1, 4, f.colour(3));
    } else {
      f.canvas.Rect(i, at, 4, 1, f.colour(3));
    }
  }
}

void PaintRect(Feature& f) { f.canvas.Rect(f.whole(1), f.whole(2), f.whole(3), f.whole(4), f.colour(0)); }

void PaintCircle(Feature& f) { f.canvas.Disc(f.whole(1), f.whole(2), f.whole(3), f.colour(0)); }

// Rectangles of random sides scattered over the picture, bordered when a
// border colour is given.
void PaintFields(Feature& f) {
  for (int i = 0; i < f.whole(1); ++i) {
    const int w = f.random.Between(f.whole(2), f.whole(3));
    const int h = f.random.Between(f.whole(2), f.whole(3));
    const int x = f.random.Between(-w / 2, f.width() - w / 2);
    const int y = f.random.Between(-h / 2, f.height() - h / 2);
    if (f.has(4)) {
      f.canvas.Rect(x, y, w, h, f.colour(4));
      f.canvas.Rect(x + 1, y + 1, w - 2, h - 2, f.colour(0));
    } else {
      f.canvas.Rect(x, y, w, h, f.colour(0));
    }
  }
}

// Discs in the rim colour with the crater colour one pixel inside.
void PaintCraters(Feature& f) {
  for (int i = 0; i < f.whole(2); ++i) {
    const int r = f.random.Between(f.whole(3), f.whole(4));
    const int x = f.random.Between(0, f.width() - 1);
    const int y = f.random.Between(0, f.height() - 1);
    f.canvas.Disc(x, y, r, f.colour(1));
    f.canvas.Disc(x, y, std::max(0, r - 1), f.colour(0));
  }
}

// A horizontal band across the picture whose centre wanders with the noise
// (a river the craft flies over), with optional banks.
void PaintHRiver(Feature& f) {
  const int width = f.whole(1);
  const int y0 = f.whole(2);
  const int wander = f.whole(3);
  const std::uint32_t bank_colour = f.has(4) ? f.colour(4) : 0u;
  const int bank = f.has(5) ? f.whole(5) : 0;
  const int cells = std::max(1, static_cast<int>(std::lround(f.width() / 30.0)));
  const NoiseField course(f.course_key(y0, wander), cells, 1);
  for (int x = 0; x < f.width(); ++x) {
    const double u = static_cast<double>(x) * cells / f.width();
    const double centre = y0 + wander * (2.0 * course(u, 0.0) - 1.0);
    const int reach = width / 2 + bank + 1;
    for (int y = static_cast<int>(centre) - reach; y <= static_cast<int>(centre) + reach; ++y) {
      const double d = std::abs(y + 0.5 - centre);
      if (d < width / 2.0) {
        f.canvas.Set(x, y, f.colour(0));
      } else if (bank > 0 && d < width / 2.0 + bank) {
        f.canvas.Set(x, y, bank_colour);
      }
    }
  }
}

// Tree crowns scattered over the picture: round, lit from the top left,
// the lower right half in the shade colour. Radius 0 is a single pixel with
// its shade below and to the right.
void PaintTrees(Feature& f) {
  const int r = f.has(3) ? f.whole(3) : 1;
  const int reach = (2 * r + 1) * (2 * r + 1);  // (r + 0.5)^2, times 4
  for (int i = 0; i < f.whole(2); ++i) {
    const int x = f.random.Between(0, f.width() - 1);
    const int y = f.random.Between(0, f.height() - 1);
    if (r == 0) {
      f.canvas.Set(x + 1, y + 1, f.colour(1));
      f.canvas.Set(x, y, f.colour(0));
      continue;
    }
    for (int j = -r; j <= r; ++j) {
      for (int k = -r; k <= r; ++k) {
        if (4 * (j * j + k * k) > reach) continue;
        f.canvas.Set(x + k, y + j, j + k > 0 ? f.colour(1) : f.colour(0));
      }
    }
  }
}

// Roofs of random sides, each with its shadow one pixel down and to the
// right and, with a ridge colour, a ridge along its longer side.
void PaintBuildings(Feature& f) {
  for (int i = 0; i < f.whole(2); ++i) {
    const int w = f.random.Between(f.whole(3), f.whole(4));
    const int h = f.random.Between(f.whole(3), f.whole(4));
    const int x = f.random.Between(-w / 2, f.width() - w / 2);
    const int y = f.random.Between(-h / 2, f.height() - h / 2);
    f.canvas.Rect(x + 1, y + 1, w, h, f.colour(1));
    f.canvas.Rect(x, y, w, h, f.colour(0));
    if (!f.has(5)) continue;
    if (w >= h) {
      f.canvas.Rect(x, y + h / 2, w, 1, f.colour(5));
    } else {
      f.canvas.Rect(x + w / 2, y, 1, h, f.colour(5));
    }
  }
}

// Lines every SPACING pixels across the picture (rows of crops, furrows,
// planking), WIDTH pixels thick.
void PaintStripes(Feature& f, bool vertical) {
  const int spacing = f.whole(1);
  const int width = f.has(2) ? f.whole(2) : 1;
  const int length = vertical ? f.width() : f.height();
  for (int i = 0; i < length; i += spacing) {
    if (vertical) {
      f.canvas.Rect(i, 0, width, f.height(), f.colour(0));
    } else {
      f.canvas.Rect(0, i, f.width(), width, f.colour(0));
    }
  }
}

// Streets: lines every SPACING_X columns and SPACING_Y rows.
void PaintGrid(Feature& f) {
  const int width = f.whole(3);
  for (int x = 0; x < f.width(); x += f.whole(1)) f.canvas.Rect(x, 0, width, f.height(), f.colour(0));
  for (int y = 0; y < f.height(); y += f.whole(2)) f.canvas.Rect(0, y, f.width(), width, f.colour(0));
}

// A railway down the picture: sleepers on every other row, two rails.
void PaintRail(Feature& f) {
  const int x = f.whole(2);
  for (int y = 0; y < f.height(); y += 2) f.canvas.Rect(x - 2, y, 5, 1, f.colour(1));
  f.canvas.Rect(x - 1, 0, 1, f.height(), f.colour(0));
  f.canvas.Rect(x + 1, 0, 1, f.height(), f.colour(0));
}

// Pixels of colour TO that touch colour FROM take COLOUR: with DX DY, only
// where FROM lies at (x - DX, y - DY) (a shadow cast down and to the right
// is "edge shade roof ground 1 1"); without, where any of the four
// neighbours is FROM (a line of surf along a shore).
void PaintEdge(Feature& f) {
  const std::uint32_t from = f.colour(1);
  const std::uint32_t to = f.colour(2);
  const bool directed = f.has(3);
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      if (f.canvas.Before(x, y) != to) continue;
      const bool touches = directed
                               ? f.canvas.Before(x - f.whole(3), y - f.whole(4)) == from
                               : f.canvas.Before(x - 1, y) == from || f.canvas.Before(x + 1, y) == from ||
                                     f.canvas.Before(x, y - 1) == from || f.canvas.Before(x, y + 1) == from;
      if (touches) f.canvas.Set(x, y, f.colour(0));
    }
  }
}

const std::vector<FeatureRow>& Features() {
  static const std::vector<FeatureRow> kFeatures{
      {"base", {Colour("COLOUR")}, 1, PaintBase},
      {"gradient", {Colour("TOP_COLOUR"), Colour("BOTTOM_COLOUR")}, 2, PaintGradient},
      {"noise", {Colour("COLOUR"), Whole("SCALE", 1, kBig), Number("THRESHOLD", 0.0f, 1.0f)}, 3, PaintNoise},
      {"speckle", {Colour("COLOUR"), Number("FRACTION", 0.0f, 1.0f)}, 2, PaintSpeckle},
      {"dots", {Colour("COLOUR"), Whole("COUNT", 0, 1 << 20), Whole("SIZE", 1, kBig)}, 2, PaintDots},
      {"river",
       {Colour("COLOUR"), Whole("WIDTH", 1, kBig), Whole("X", -kBig, kBig), Whole("WANDER", 0, kBig),
        Colour("BANK_COLOUR"), Whole("BANK_WIDTH", 0, kBig)},
       4,
       PaintRiver,
       "a river bank needs a colour and a width"},
      {"road",
       {Colour("COLOUR"), Whole("WIDTH", 1, kBig), Whole("X", -kBig, kBig), Colour("LINE_COLOUR")},
       3,
       [](Feature& f) { PaintRoad(f, true); }},
      {"hroad",
       {Colour("COLOUR"), Whole("WIDTH", 1, kBig), Whole("Y", -kBig, kBig), Colour("LINE_COLOUR")},
       3,
       [](Feature& f) { PaintRoad(f, false); }},
      {"rect",
       {Colour("COLOUR"), Whole("X", -kBig, kBig), Whole("Y", -kBig, kBig), Whole("W", 0, kBig),
        Whole("H", 0, kBig)},
       5,
       PaintRect},
      {"circle",
       {Colour("COLOUR"), Whole("X", -kBig, kBig), Whole("Y", -kBig, kBig), Whole("R", 0, kBig)},
       4,
       PaintCircle},
      {"fields",
       {Colour("COLOUR"), Whole("COUNT", 0, 1 << 16), Whole("MIN_SIDE", 1, kBig),
        AtLeastPrevious("MAX_SIDE", kBig), Colour("BORDER_COLOUR")},
       4,
       PaintFields},
      {"craters",
       {Colour("COLOUR"), Colour("RIM_COLOUR"), Whole("COUNT", 0, 1 << 16), Whole("MIN_RADIUS", 1, kBig),
        AtLeastPrevious("MAX_RADIUS", kBig)},
       5,
       PaintCraters},
      {"hriver",
       {Colour("COLOUR"), Whole("WIDTH", 1, kBig), Whole("Y", -kBig, kBig), Whole("WANDER", 0, kBig),
        Colour("BANK_COLOUR"), Whole("BANK_WIDTH", 0, kBig)},
       4,
       PaintHRiver,
       "a river bank needs a colour and a width"},
      {"trees",
       {Colour("COLOUR"), Colour("SHADE_COLOUR"), Whole("COUNT", 0, 1 << 20), Whole("RADIUS", 0, 16)},
       3,
       PaintTrees},
      {"buildings",
       {Colour("COLOUR"), Colour("SHADOW_COLOUR"), Whole("COUNT", 0, 1 << 16), Whole("MIN_SIDE", 1, kBig),
        AtLeastPrevious("MAX_SIDE", kBig), Colour("RIDGE_COLOUR")},
       5,
       PaintBuildings},
      {"stripes",
       {Colour("COLOUR"), Whole("SPACING", 1, kBig), Whole("WIDTH", 1, kBig)},
       2,
       [](Feature& f) { PaintStripes(f, false); }},
      {"vstripes",
       {Colour("COLOUR"), Whole("SPACING", 1, kBig), Whole("WIDTH", 1, kBig)},
       2,
       [](Feature& f) { PaintStripes(f, true); }},
      {"grid",
       {Colour("COLOUR"), Whole("SPACING_X", 1, kBig), Whole("SPACING_Y", 1, kBig), Whole("WIDTH", 1, kBig)},
       4,
       PaintGrid},
      {"rail", {Colour("COLOUR"), Colour("SLEEPER_COLOUR"), Whole("X", -kBig, kBig)}, 3, PaintRail},
      {"edge",
       {Colour("COLOUR"), Colour("FROM_COLOUR"), Colour("TO_COLOUR"), Whole("DX", -kBig, kBig),
        Whole("DY", -kBig, kBig)},
       3,
       PaintEdge,
       "an edge's direction needs both DX and DY",
       true},
  };
  return kFeatures;
}

const FeatureRow* FindFeature(const std::string& keyword) {
  for (const FeatureRow& row : Features()) {
    if (keyword == row.keyword) return &row;
  }
  return nullptr;
}

// "rect COLOUR X Y W H", optional arguments in brackets.
std::string Usage(const FeatureRow& row) {
  std::string usage = row.keyword;
  for (std::size_t i = 0; i < row.args.size(); ++i) {
    usage += i == row.required ? " [" : " ";
    usage += row.args[i].name;
  }
  if (row.args.size() > row.required) usage += "]";
  return usage;
}

std::string UnknownFeature(const std::string& keyword) {
  std::string list;
  const auto& rows = Features();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    list += i == 0 ? "" : i + 1 == rows.size() ? " or " : ", ";
    list += rows[i].keyword;
  }
  return "unknown picture feature '" + keyword + "' (expected " + list + ")";
}

// Checks one argument against its row and stores it; the fault otherwise.
std::optional<std::string> ReadArgument(const Library& lib, const Arg& arg, const std::string& text,
                                        const ArgValue* previous, ArgValue& value) {
  switch (arg.kind) {
    case Arg::colour: {
      auto c = Resolve(lib, text);
      if (!c) return ColourFault(text);
      value.colour = *c;
      return std::nullopt;
    }
    case Arg::whole: {
      const int lo = arg.at_least_previous && previous ? previous->whole : static_cast<int>(arg.lo);
      const int hi = static_cast<int>(arg.hi);
      if (!ParseInt(text, value.whole) || value.whole < lo || value.whole > hi) {
        return "'" + text + "': expected a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi);
      }
      return std::nullopt;
    }
    case Arg::number: {
      const float lo = static_cast<float>(arg.lo);
      const float hi = static_cast<float>(arg.hi);
      if (!ParseNumber(text, value.number) || value.number < lo || value.number > hi) {
        std::ostringstream s;
        s << "'" << text << "': expected a number from " << lo << " to " << hi;
        return s.str();
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The arguments of a feature line, checked in order: their count, the
// required ones, then the optional ones (all or none). The first fault only.
std::optional<std::string> ReadArguments(const Library& lib, const FeatureRow& row, const Line& line,
                                         std::vector<ArgValue>& args) {
  const std::size_t given = line.tokens.size() - 1;
  if (given < row.required || given > row.args.size()) return "expected '" + Usage(row) + "'";
  args.resize(given);
  for (std::size_t i = 0; i < given; ++i) {
    if (i == row.required && given < row.args.size() && row.partial) return std::string(row.partial);
    const ArgValue* previous = i > 0 ? &args[i - 1] : nullptr;
    if (auto fault = ReadArgument(lib, row.args[i], line.tokens[i + 1], previous, args[i])) return fault;
  }
  return std::nullopt;
}

// "... on COLOUR [COLOUR ...]" at the end of a feature line: the feature
// paints only over pixels of those colours. Takes the words off the line.
std::optional<std::string> ReadMask(const Library& lib, Line& line, std::vector<std::uint32_t>& mask) {
  const auto on = std::find(line.tokens.begin() + 1, line.tokens.end(), "on");
  if (on == line.tokens.end()) return std::nullopt;
  if (on + 1 == line.tokens.end()) return std::string("'on' needs the colours to paint over");
  for (auto it = on + 1; it != line.tokens.end(); ++it) {
    auto c = Resolve(lib, *it);
    if (!c) return ColourFault(*it);
    mask.push_back(*c);
  }
  line.tokens.erase(on, line.tokens.end());
  return std::nullopt;
}

// A feature line as checked: the row that paints it, its arguments, and
// the colours it may paint over (none: any).
struct PlannedFeature {
  const FeatureRow* row = nullptr;
  std::vector<ArgValue> args;
  std::vector<std::uint32_t> mask;
};

struct PicturePlan {
  PictureSize size;
  std::vector<PlannedFeature> features;
};

std::vector<std::uint32_t> Paint(const PicturePlan& plan) {
  Canvas canvas(plan.size.width, plan.size.height);
  PictureRandom random(plan.size.seed);
  std::uint64_t index = 0;
  for (const PlannedFeature& planned : plan.features) {
    Feature feature{plan.size, canvas, random, ++index, planned.args};
    canvas.Begin(planned.mask, planned.row->reads_picture);
    planned.row->paint(feature);
  }
  return std::move(canvas.pixels());
}

}  // namespace

std::optional<PictureMaker> PlanPicture(const Library& lib, const PictureDesc& p,
                                        std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  auto plan = std::make_shared<PicturePlan>();
  plan->size = {p.width, p.height, p.seed};
  for (const Line& written : p.features) {
    PlannedFeature planned;
    Line line = written;
    std::optional<std::string> fault = ReadMask(lib, line, planned.mask);
    planned.row = FindFeature(line.tokens[0]);
    if (!fault)
      fault =
          planned.row ? ReadArguments(lib, *planned.row, line, planned.args) : UnknownFeature(line.tokens[0]);
    if (fault) {
      errors.push_back(FileLinePrefix(p.file, line.number) + *fault);
    } else {
      plan->features.push_back(std::move(planned));
    }
  }
  if (errors.size() != before) return std::nullopt;
  return PictureMaker([plan] { return Paint(*plan); });
}

}  // namespace kestrin::art
