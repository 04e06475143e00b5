// Reads art texts line by line into a Library (art_library.h), then makes
// the sprites: hand-drawn ones from their palettes and pixel rows here,
// pictures by painting their features (art_pictures.cpp).
//
// The reader is a small state machine over blocks. A few keywords start
// something new wherever they appear and end the open block (kBlockStarts,
// and a lone "end"); inside a block, its own table names the lines it takes
// (kSpriteLines, kPictureLines). Everything else is a palette entry, a pixel
// row or a picture's feature line, by block.
#include "platform/core/numbers.h"
#include "platform/makers/art_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "platform/content/content.h"
#include "platform/content/text_files.h"
#include "platform/makers/art_library.h"

namespace kestrin {
namespace art {

// The whole string must be the number: "12" passes, while "12x", " 12", "+12" and "" fail. On
// "12x" `out` has already become 12 although the result is false, so callers must not use `out`
// after a failure.
bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Accepts a value only if it uses up the whole string and is finite, so infinities and NaN never
// reach a ppu or pivot as a valid number.
bool ParseNumber(const std::string& s, float& out) {
  auto [p, ec] = ReadNumber(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The clear words and hex forms are tried before the named colours, so a colour defined under the
// name "clear" is never looked up. Transparent is a real result (0), which is why a failure is an
// empty optional and not 0.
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

namespace {

// Splits a line into words. "#" starts a comment when it stands alone as a
// word ("# like this"), so colour values such as #ff0000 are never cut.
std::vector<std::string> Tokens(const std::string& raw) {
  std::vector<std::string> out;
  std::size_t i = 0;
  // One turn of the loop takes one word: skip spaces, stop if only spaces were left, then run `j`
  // to the end of the word. The casts to unsigned char matter because isspace is undefined for
  // negative values, which bytes above 127 can be.
  while (i < raw.size()) {
    while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
    if (i >= raw.size()) break;
    std::size_t j = i;
    while (j < raw.size() && !std::isspace(static_cast<unsigned char>(raw[j]))) ++j;
    std::string word = raw.substr(i, j - i);
    // A lone "#" ends the line at any position, but "##" only as the first word. "colour sky
    // #80c0ff # pale" gives three words: "colour", "sky" and "#80c0ff".
    if (word == "#" || (word[0] == '#' && out.empty() && word.size() > 1 && word[1] == '#')) {
      // "# comment" or a "##" banner line.
      break;
    }
    out.push_back(std::move(word));
    i = j;
  }
  return out;
}

// The key is one byte, so a character that takes several bytes in UTF-8 does not make an entry.
bool IsEntry(const Line& l) { return l.tokens.size() == 2 && l.tokens[0].size() == 1; }

// The block a line falls in.
enum class Block { top, palette, sprite, sprite_palette, frame, picture };

// Reading one file: where we are and where faults go.
struct Reader {
  const ArtLoader::Source& src;
  Library& lib;
  std::vector<std::string>& errors;
  Block block = Block::top;
  // Points into `lib.palettes`. A std::map keeps its elements in place as others are added, so the
  // pointer stays good; sprites and pictures live in vectors that move when they grow, so they are
  // reached through back() each time.
  PaletteDesc* palette = nullptr;
  int number = 0;

  // Records the fault at the current line and returns; nothing is thrown, so reading goes on and
  // one run can report many faults.
  void Fail(const std::string& what) { errors.push_back(FileLinePrefix(src.file, number) + what); }
  std::size_t n(const Line& l) const { return l.tokens.size(); }

  // Keeps the colour as text with its line, since the name may be defined further down or in a
  // later file; SpritePalette resolves it. A key given twice in the same map keeps the later
  // colour.
  void AddEntry(std::map<char, ColourRef>& entries, const Line& l) {
    const char key = l.tokens[0][0];
    if (key == '#') {
      Fail("'#' cannot be a palette key (it starts comments)");
      return;
    }
    entries[key] = {l.tokens[1], l.number};
  }
  void ReadPpu(const Line& l, float& ppu) {
    // The word count is tested first, so tokens[1] is only read when it exists.
    if (n(l) != 2 || !ParseNumber(l.tokens[1], ppu) || ppu <= 0.0f) {
      Fail("expected 'ppu N' with N > 0 (art pixels per world unit)");
    }
  }
  void ReadPivot(const Line& l, Vec2& pivot) {
    if (n(l) != 3 || !ParseNumber(l.tokens[1], pivot.x) || !ParseNumber(l.tokens[2], pivot.y)) {
      Fail("expected 'pivot X Y' (fractions of the picture from its bottom left)");
    }
  }
};

// A keyword and what a line that starts with it does.
struct LineRow {
  const char* keyword;
  void (*read)(Reader& r, const Line& l);
};

// Exact, case-sensitive match; null means the word is not a keyword of this table and the caller
// tries its next case.
const LineRow* Find(const std::vector<LineRow>& table, const std::string& word) {
  for (const LineRow& row : table) {
    if (word == row.keyword) return &row;
  }
  return nullptr;
}

// --- Lines that start a block, anywhere ---------------------------------------------

void ReadColour(Reader& r, const Line& l) {
  // Closes whatever block was open, even when the line is faulty, so a colour line in the middle
  // of a sprite ends that sprite.
  r.block = Block::top;
  std::uint32_t rgba = 0;
  if (r.n(l) != 3) {
    r.Fail("expected 'colour NAME #rrggbb'");
  } else if (!ArtLoader::ParseHexColour(l.tokens[2], rgba)) {
    r.Fail("colour '" + l.tokens[1] + "': expected #rrggbb or #rrggbbaa, not '" + l.tokens[2] + "'");
  } else if (auto it = r.lib.colours.find(l.tokens[1]); it != r.lib.colours.end()) {
    // The first definition stays in force. The place stored with each colour, as "file:line",
    // exists for this message.
    r.Fail("colour '" + l.tokens[1] + "' is already defined at " + it->second.second);
  } else {
    r.lib.colours[l.tokens[1]] = {rgba, r.src.file + ":" + std::to_string(r.number)};
  }
}

void BeginSprite(Reader& r, const Line& l) {
  // The block becomes `sprite` only after the description has been added below. That order
  // guarantees that the sprite-line readers find their sprite at sprites.back(); after a faulty
  // line the reader stays at the top level. BeginPicture follows the same pattern.
  r.block = Block::top;
  if (r.n(l) != 2) {
    r.Fail("expected 'sprite NAME'");
    return;
  }
  SpriteDesc s;
  s.file = r.src.file;
  s.line = r.number;
  s.name = l.tokens[1];
  r.lib.sprites.push_back(std::move(s));
  r.block = Block::sprite;
}

void BeginPicture(Reader& r, const Line& l) {
  r.block = Block::top;
  PictureDesc p;
  if (r.n(l) != 4 || !ParseInt(l.tokens[2], p.width) || !ParseInt(l.tokens[3], p.height)) {
    r.Fail("expected 'picture NAME WIDTH HEIGHT' (whole art pixels)");
    return;
  }
  // Bounding both sides here caps a picture at 4096 × 4096 pixels before anything is planned or
  // painted.
  if (p.width < 1 || p.height < 1 || p.width > kMaxSide || p.height > kMaxSide) {
    r.Fail("picture size must be 1 to " + std::to_string(kMaxSide) + " pixels each way");
    return;
  }
  p.file = r.src.file;
  p.line = r.number;
  p.name = l.tokens[1];
  r.lib.pictures.push_back(std::move(p));
  r.block = Block::picture;
}

// "palette" is left out because its meaning depends on the block: inside a sprite it opens the
// sprite's own entries. A shared palette that follows a sprite therefore needs the sprite closed
// first, for example by "end".
const std::vector<LineRow> kBlockStarts{
    {"colour", ReadColour},
    {"color", ReadColour},
    {"sprite", BeginSprite},
    {"picture", BeginPicture},
};

// --- Outside sprites and pictures: shared palettes ----------------------------------

void BeginPalette(Reader& r, const Line& l) {
  if (r.n(l) != 2) {
    r.Fail("expected 'palette NAME' (a shared palette; sprites use 'palette' inside them)");
    r.block = Block::top;
    return;
  }
  if (auto it = r.lib.palettes.find(l.tokens[1]); it != r.lib.palettes.end()) {
    r.Fail("palette '" + l.tokens[1] + "' is already defined at " + it->second.file + ":" +
           std::to_string(it->second.line));
    r.block = Block::top;
    return;
  }
  // The name was just found to be absent, so operator[] creates a new, empty palette here.
  r.palette = &r.lib.palettes[l.tokens[1]];
  r.palette->file = r.src.file;
  r.palette->line = r.number;
  r.block = Block::palette;
}

// Takes lines while the block is `top` or `palette`. A "palette" line is tested first, so one
// shared palette can follow another without an "end" between them.
void ReadTopLine(Reader& r, const Line& l) {
  if (l.tokens[0] == "palette") {
    BeginPalette(r, l);
  } else if (r.block == Block::palette && IsEntry(l)) {
    r.AddEntry(r.palette->entries, l);
  } else if (r.block == Block::palette) {
    r.Fail("expected a palette entry 'C COLOUR'");
  } else {
    r.Fail("expected 'colour', 'palette', 'sprite' or 'picture', not '" + l.tokens[0] + "'");
  }
}

// --- Inside a sprite ----------------------------------------------------------------

const std::vector<LineRow> kSpriteLines{
    {"ppu",
     [](Reader& r, const Line& l) {
       r.ReadPpu(l, r.lib.sprites.back().ppu);
       r.block = Block::sprite;
     }},
    {"pivot",
     [](Reader& r, const Line& l) {
       r.ReadPivot(l, r.lib.sprites.back().pivot);
       r.block = Block::sprite;
     }},
    {"palette",  // the sprite's own entries follow; NAME adds a shared palette under them
     [](Reader& r, const Line& l) {
       SpriteDesc& s = r.lib.sprites.back();
       if (r.n(l) > 2) {
         r.Fail("expected 'palette' or 'palette NAME'");
       } else if (r.n(l) == 2) {
         // Only the name is kept; SpritePalette looks it up once all files are read, so the shared
         // palette may be defined later. A second "palette NAME" replaces the name, while a bare
         // "palette" leaves it as it was.
         s.shared_palette = l.tokens[1];
         s.shared_palette_line = r.number;
       }
       r.block = Block::sprite_palette;
     }},
    {"frame",  // its pixel rows follow
     [](Reader& r, const Line& l) {
       if (r.n(l) != 1) r.Fail("'frame' stands alone; its pixel rows follow on the next lines");
       // The frame is opened even after a fault on this line, so the rows below it are still read
       // as pixels and do not each raise a fault of their own.
       r.lib.sprites.back().frames.emplace_back();
       r.block = Block::frame;
     }},
};

// The order of the tests decides what a line means. In a frame, a single word is a pixel row
// unless it is "frame" or "palette"; "ppu 16" has two words, so it falls through to the table and
// closes the frame. Block starters and a lone "end" were taken by ParseFile before this point, so
// they cannot be pixel rows either.
void ReadSpriteLine(Reader& r, const Line& l) {
  const std::string& word = l.tokens[0];
  SpriteDesc& s = r.lib.sprites.back();
  if (r.block == Block::sprite_palette && IsEntry(l)) {
    r.AddEntry(s.entries, l);
  } else if (r.block == Block::frame && r.n(l) == 1 && word != "frame" && word != "palette") {
    // The line number travels with the row so that FramePixels can name the exact line when a
    // width or character is wrong.
    s.frames.back().push_back({r.number, word});
  } else if (const LineRow* row = Find(kSpriteLines, word)) {
    row->read(r, l);
  } else if (r.block == Block::sprite_palette) {
    r.Fail("expected a palette entry 'C COLOUR' (one character, one colour)");
  } else if (r.n(l) == 1 && r.block == Block::sprite) {
    r.Fail("pixel row before any 'frame' line");
  } else {
    r.Fail("unknown sprite line '" + word + "' (expected ppu, pivot, palette or frame)");
  }
}

// --- Inside a picture ---------------------------------------------------------------

const std::vector<LineRow> kPictureLines{
    {"ppu", [](Reader& r, const Line& l) { r.ReadPpu(l, r.lib.pictures.back().ppu); }},
    {"pivot", [](Reader& r, const Line& l) { r.ReadPivot(l, r.lib.pictures.back().pivot); }},
    {"seed",
     [](Reader& r, const Line& l) {
       int seed = 0;
       if (r.n(l) != 2 || !ParseInt(l.tokens[1], seed)) {
         r.Fail("expected 'seed N' (a whole number)");
       } else {
         // Widened with its sign before the conversion to unsigned, so negative seeds are accepted
         // and stay distinct: -1 becomes 2^64 - 1.
         r.lib.pictures.back().seed = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
       }
     }},
};

// Settings are read now; feature lines are kept and painted once every
// colour is known (art_pictures.cpp checks them).
void ReadPictureLine(Reader& r, const Line& l) {
  if (const LineRow* row = Find(kPictureLines, l.tokens[0])) {
    row->read(r, l);
  } else {
    r.lib.pictures.back().features.push_back(l);
  }
}

// One file into the library; faults go to `errors`.
void ParseFile(const ArtLoader::Source& src, Library& lib, std::vector<std::string>& errors) {
  Reader r{src, lib, errors};
  std::istringstream in(src.text);
  std::string raw;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the numbers in messages match the
    // file.
    ++r.number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line l{r.number, Tokens(raw)};
    // Every reader below uses tokens[0] without a check and relies on this line.
    if (l.tokens.empty()) continue;
    if (l.tokens[0] == "end" && l.tokens.size() == 1) {
      r.block = Block::top;
    } else if (const LineRow* row = Find(kBlockStarts, l.tokens[0])) {
      row->read(r, l);
    } else if (r.block == Block::top || r.block == Block::palette) {
      ReadTopLine(r, l);
    } else if (r.block == Block::picture) {
      ReadPictureLine(r, l);
    } else {
      ReadSpriteLine(r, l);
    }
  }
}

// --- Sprites ---------------------------------------------------------------------

// The sprite's palette: "." is clear, then the shared palette's entries,
// then its own (which win).
std::map<char, std::uint32_t> SpritePalette(const Library& lib, const SpriteDesc& s,
                                            std::vector<std::string>& errors) {
  std::map<char, std::uint32_t> palette{{'.', 0u}};
  // `file` is the one that holds the entries, so a bad colour in a shared palette is reported
  // where it is written. Colours are resolved per sprite: a shared palette that no sprite names is
  // never checked, and a faulty one is reported for each sprite that uses it.
  auto add = [&](const std::map<char, ColourRef>& entries, const std::string& file) {
    for (const auto& [key, ref] : entries) {
      if (auto c = Resolve(lib, ref.text)) {
        palette[key] = *c;
      } else {
        errors.push_back(FileLinePrefix(file, ref.line) + ColourFault(ref.text));
      }
    }
  };
  if (!s.shared_palette.empty()) {
    auto it = lib.palettes.find(s.shared_palette);
    if (it == lib.palettes.end()) {
      errors.push_back(FileLinePrefix(s.file, s.shared_palette_line) + "no palette named '" +
                       s.shared_palette + "'");
    } else {
      add(it->second.entries, it->second.file);
    }
  }
  // Must come after the shared entries, because a later assignment to the same key is what lets
  // the sprite's own colour win.
  add(s.entries, s.file);
  return palette;
}

// The pixels of one frame's rows. `width` is set by the first row of the
// sprite and every row must match it.
void FramePixels(const SpriteDesc& s, const std::vector<std::pair<int, std::string>>& rows,
                 const std::map<char, std::uint32_t>& palette, int& width, std::vector<std::uint32_t>& pixels,
                 std::vector<std::string>& errors) {
  // A faulty row leaves `pixels` short of width × height. That is acceptable only because each
  // such case adds an error, and BuildSprite then drops the whole sprite.
  for (const auto& [line, row] : rows) {
    // -1 means no row has been seen yet. The caller passes the same variable for each frame, so
    // the first row read fixes the width of all frames: after a row of 6, a row of 5 is a fault
    // even in another frame.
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
        // Stops at the first unknown character, so a row gives at most one such message.
        break;
      }
      pixels.push_back(it->second);
    }
  }
}

// Every frame of the sprite, all the same size.
std::vector<Sprite> Frames(const SpriteDesc& s, const std::map<char, std::uint32_t>& palette,
                           std::vector<std::string>& errors) {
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
    // Set by the first frame that has rows; later frames are compared with it.
    if (height < 0) height = static_cast<int>(rows.size());
    if (static_cast<int>(rows.size()) != height) {
      errors.push_back(FileLinePrefix(s.file, rows.front().first) + "frame " + std::to_string(f) + " has " +
                       std::to_string(rows.size()) + " rows; the first frame has " + std::to_string(height));
      continue;
    }
    if (height > kMaxSide) {
      errors.push_back(FileLinePrefix(s.file, rows.front().first) + "too many rows (at most " +
                       std::to_string(kMaxSide) + ")");
      continue;
    }
    // Hand-drawn frames are small: they are made now, not on first use.
    std::vector<std::uint32_t> pixels;
    FramePixels(s, rows, palette, width, pixels, errors);
    Sprite sprite;
    sprite.SetPixels(std::move(pixels));
    sprite.width = width;
    sprite.height = height;
    sprite.pixels_per_unit = s.ppu;
    sprite.pivot = s.pivot;
    made.push_back(std::move(sprite));
  }
  return made;
}

// Frames are "NAME/0", "NAME/1", ...; the first is also "NAME".
bool BuildSprite(const Library& lib, const SpriteDesc& s, std::vector<Sprite>& out,
                 std::vector<std::string>& errors) {
  // The error count is the success test: any message added by SpritePalette or Frames makes it
  // differ, and nothing of this sprite is put in `out`. Errors of earlier sprites are already in
  // the count and do no harm.
  const std::size_t before = errors.size();
  const std::map<char, std::uint32_t> palette = SpritePalette(lib, s, errors);
  if (s.frames.empty()) {
    errors.push_back(FileLinePrefix(s.file, s.line) + "sprite '" + s.name + "' has no frame");
    return false;
  }
  std::vector<Sprite> made = Frames(s, palette, errors);
  if (errors.size() != before) return false;
  // Reached only without errors, so no frame was skipped and index `f` in `made` is also the
  // frame's number in the file. A sprite "coin" with two frames adds "coin", "coin/0" and
  // "coin/1".
  for (std::size_t f = 0; f < made.size(); ++f) {
    made[f].name = s.name + "/" + std::to_string(f);
    if (f == 0) {
      // A copy, taken before made[0] is moved away below; the first frame is needed under both
      // names.
      Sprite first = made[0];
      first.name = s.name;
      out.push_back(std::move(first));
    }
    out.push_back(std::move(made[f]));
  }
  return true;
}

}  // namespace
}  // namespace art

// Builds 0xRRGGBBAA digit by digit, in either letter case. "#ff8000" gives 0xff8000, then is
// shifted and made opaque as 0xff8000ff; eight digits fill the 32 bits exactly. `rgba` is written
// only on success.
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

// Works in two passes: every source is parsed before any sprite is made, so colours and shared
// palettes can be used ahead of their definition and across files. A faulty sprite or picture is
// left out and the others are still returned, so callers must look at `errors` as well as the
// result.
std::vector<Sprite> ArtLoader::Read(const std::vector<Source>& sources, std::vector<std::string>& errors) {
  art::Library lib;
  for (const auto& src : sources) art::ParseFile(src, lib, errors);
  std::vector<Sprite> sprites;
  std::map<std::string, std::string> defined;  // sprite name -> where
  // emplace keeps the existing entry, so the first claim holds, even if building that sprite then
  // fails. Sprites claim before pictures: when both use a name, the hand-drawn sprite keeps it,
  // whatever the file order.
  auto claim = [&](const std::string& name, const std::string& file, int line) {
    const std::string here = file + ":" + std::to_string(line);
    auto [it, fresh] = defined.emplace(name, here);
    if (!fresh)
      errors.push_back(FileLinePrefix(file, line) + "'" + name + "' is already defined at " + it->second);
    return fresh;
  };
  for (const auto& s : lib.sprites) {
    if (claim(s.name, s.file, s.line)) art::BuildSprite(lib, s, sprites, errors);
  }
  for (const auto& p : lib.pictures) {
    if (!claim(p.name, p.file, p.line)) continue;
    // Feature lines are checked now, while painting waits for first use. `lib` ends with this
    // call, so the function returned must hold for itself whatever it needs later.
    auto paint = art::PlanPicture(lib, p, errors);
    if (!paint) continue;
    Sprite sprite;
    sprite.name = p.name;
    sprite.width = p.width;
    sprite.height = p.height;
    sprite.pixels_per_unit = p.ppu;
    sprite.pivot = p.pivot;
    sprite.PaintOnFirstUse(std::move(*paint));
    sprites.push_back(std::move(sprite));
  }
  return sprites;
}

void ArtLoader::LoadFolder(const std::filesystem::path& folder, const std::string& shown, Content& content,
                           std::vector<std::string>& errors) {
  // All files go to a single Read call; reading them one at a time would break references from one
  // file to another.
  std::vector<Source> sources;
  for (auto& f : ReadTextFiles(folder, shown, ".txt", errors)) {
    sources.push_back({std::move(f.file), std::move(f.text)});
  }
  // Sprites that were made are added even when other entries had faults.
  for (auto& sprite : Read(sources, errors)) content.AddSprite(std::move(sprite));
}

}  // namespace kestrin
