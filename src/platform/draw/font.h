#pragma once
// The game's bitmap font: 5 x 7 glyphs on a 6 x 9 cell, capitals, digits and
// punctuation (small letters are shown as capitals, other characters as a
// box). Text labels and text meshes share it; sizes are given in screen
// pixels or world units per font pixel.
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class Font {
 public:
  static constexpr int kGlyphWidth = 5;
  static constexpr int kGlyphHeight = 7;
  static constexpr int kAdvance = 6;                      // glyph plus one pixel of spacing
  static constexpr int kLineHeight = 9;                   // glyph plus two pixels between lines
  static constexpr int kFirst = 32;                       // ' '
  static constexpr int kLast = 126;                       // '~'
  static constexpr int kGlyphCount = kLast - kFirst + 2;  // the last one is the box

  // Index of the glyph that shows `c` (0 .. kGlyphCount - 1).
  static int GlyphIndex(char c);
  // True where glyph `index` has ink at (x, y), y from the top.
  static bool Ink(int index, int x, int y);

  // Text split at "\n"; the width of each line in font pixels (no trailing space).
  static std::vector<std::string_view> Lines(std::string_view text);
  static int LineWidth(std::string_view line);
  // Height of `lines` lines in font pixels (no gap below the last).
  static int TextHeight(int lines) { return lines <= 0 ? 0 : (lines - 1) * kLineHeight + kGlyphHeight; }
};

}  // namespace kestrin
