// The art format: sprites with frames and shared palettes, pictures drawn at
// load, and the file:line reports for broken art.
#include <gtest/gtest.h>

#include <map>

#include "platform/makers/art_loader.h"

namespace kestrin {
namespace {

// Feeds art text straight to ArtLoader::Read and checks the sprites that come back or the first
// error reported. No files are read: a source is a name and its text, and the name serves only to
// place errors. ByName moves the sprites into a map so that a test can ask for "craft/1" without
// relying on the order of the result; of two with the same name the later would win. The picture
// tests pick pixels out by row times width plus column, and the last test runs broken sources one
// at a time so that no error spills into the next case.
std::map<std::string, Sprite> ByName(std::vector<Sprite> sprites) {
  std::map<std::string, Sprite> out;
  for (auto& s : sprites) out[s.name] = std::move(s);
  return out;
}

TEST(ArtLoaderTest, SpritesFramesAndSharedPalettes) {
  // The palette lives in another file, and after the sprite: order does not matter.
  const std::vector<ArtLoader::Source> sources = {{"art/craft.txt", R"(
sprite craft           # trailing comments are fine
ppu 10
pivot 0.5 0
palette base
  Z #00000080
frame
  .g.
  gZg
frame
  ...
  gwg
)"},
                                                  {"art/palette.txt", R"(
colour leaf #3d6b34
palette base
  g leaf
  w #ffffff
)"}};
  std::vector<std::string> errors;
  auto sprites = ByName(ArtLoader::Read(sources, errors));
  // The message after << is built only when the check fails, so front() is never called on an
  // empty list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(sprites.size(), 3u);  // craft, craft/0, craft/1
  const Sprite& craft = sprites.at("craft");
  EXPECT_EQ(craft.width, 3);
  EXPECT_EQ(craft.height, 2);
  EXPECT_EQ(craft.pixels_per_unit, 10.0f);
  EXPECT_EQ(craft.pivot, (Vec2{0.5f, 0.0f}));
  // Pixels run row by row as 0xRRGGBBAA. A '.' is 0, a six-digit colour gets alpha ff, and the
  // eight-digit Z keeps its own alpha of 80. The sprite under its plain name shows the first
  // frame.
  EXPECT_EQ(craft.pixels(),
            (std::vector<std::uint32_t>{0, 0x3d6b34ff, 0, 0x3d6b34ff, 0x00000080, 0x3d6b34ff}));
  EXPECT_EQ(sprites.at("craft/0").pixels(), craft.pixels());
  // Index 4 in a sprite 3 wide is row 1, column 1: the 'w' in the middle of "gwg".
  EXPECT_EQ(sprites.at("craft/1").pixels()[4], 0xffffffffu);
}

TEST(ArtLoaderTest, PicturesAreTheSameEveryTimeAndFollowTheirSeed) {
  // Only the seed differs between calls, so a difference in the pixels can come from nothing else.
  auto draw = [](const std::string& seed) {
    std::vector<std::string> errors;
    auto sprites =
        ArtLoader::Read({{"art/map.txt", "picture map1 40 60\nseed " + seed +
                                             "\nbase #5c8a3c\nnoise #3d6b34 10 0.5\n"
                                             "river #1f5a7a 6 20 8 #c8a468 1\n"
                                             "craters #3b2a1e #6a4a2e 5 2 3\nroad #3a3a3e 4 36 #d8d070\n"
                                             "rect #ff0000 0 0 2 2\n"}},
                        errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return sprites.at(0);
  };
  const Sprite a = draw("7");
  EXPECT_EQ(a.width, 40);
  EXPECT_EQ(a.height, 60);
  EXPECT_EQ(a.pixels(), draw("7").pixels());
  EXPECT_NE(a.pixels(), draw("8").pixels());
  EXPECT_EQ(a.pixels()[0], 0xff0000ffu);             // the last feature is painted over the rest
  // Row 10, column 35 of a picture 40 wide. The road is 4 wide about column 36, so column 35 lies
  // within it but off the centre line.
  EXPECT_EQ(a.pixels()[10 * 40 + 35], 0x3a3a3effu);  // the road, beside its centre line
  EXPECT_EQ(a.pixels()[10 * 40 + 36], 0xd8d070ffu);  // a dash of the centre line
}

TEST(ArtLoaderTest, PictureFeaturesCanPaintOverChosenColoursAndAlongEdges) {
  // Before the features under test run, the five pixels are red, red, black, black, black.
  auto draw = [](const std::string& features) {
    std::vector<std::string> errors;
    auto sprites = ArtLoader::Read(
        {{"art/p.txt", "picture p 5 1\nbase #000000\nrect #ff0000 0 0 2 1\n" + features}}, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return sprites.at(0).pixels();
  };
  const std::uint32_t black = 0x000000ffu, red = 0xff0000ffu, white = 0xffffffffu, blue = 0x0000ffffu;
  // "on": only over the colours named, as they stood before the feature.
  EXPECT_EQ(draw("rect #ffffff 1 0 4 1 on #ff0000\n"),
            (std::vector<std::uint32_t>{red, white, black, black, black}));
  EXPECT_EQ(draw("rect #ffffff 0 0 5 1 on #000000 #ff0000\n"), std::vector<std::uint32_t>(5, white));
  // "edge": pixels of the second colour beside the first, not beside its own strokes.
  EXPECT_EQ(draw("edge #ffffff #ff0000 #000000\n"),
            (std::vector<std::uint32_t>{red, red, white, black, black}));
  // Here red pixels beside black are wanted. Column 1 lies one step to the left of the black in
  // column 2, which is the direction -1 0.
  EXPECT_EQ(draw("edge #0000ff #000000 #ff0000 -1 0\n"),
            (std::vector<std::uint32_t>{red, blue, black, black, black}));
}

TEST(ArtLoaderTest, BrokenArtNamesFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"sprite a\nframe\n  ab\n", "art/x.txt:3: column 1: 'a' is not in the palette"},
      {"sprite a\npalette\n  a #fff\nframe\n  a\n", "art/x.txt:3: unknown colour '#fff'"},
      {"sprite a\npalette\n  a #ffffff\nframe\n  aa\n  a\n",
       "art/x.txt:6: row is 1 pixels wide; the sprite is 2"},
      {"sprite a\npalette\n  a #ffffff\nframe\n  a\nframe\n  a\n  a\n", "art/x.txt:7: frame 1 has 2 rows"},
      {"sprite a\npalette nope\nframe\n  .\n", "art/x.txt:2: no palette named 'nope'"},
      {"sprite a\nppu 0\nframe\n  .\n", "art/x.txt:2: expected 'ppu N' with N > 0"},
      {"sprite a\n  ..\n", "art/x.txt:2: pixel row before any 'frame' line"},
      {"sprite a\n", "art/x.txt:1: sprite 'a' has no frame"},
      {"sprite a\nframe\n  .\nsprite a\nframe\n  .\n", "art/x.txt:4: 'a' is already defined at art/x.txt:1"},
      {"picture p 10 10\nbase #000000\nriver #ffffff 3\n",
       "art/x.txt:3: expected 'river COLOUR WIDTH X WANDER"},
      {"picture p 10 10\nblob #ffffff\n", "art/x.txt:2: unknown picture feature 'blob'"},
      {"picture p 10 10\nnoise #ffffff 3 0.5 on\n", "art/x.txt:2: 'on' needs the colours to paint over"},
      {"picture p 10 10\ntrees #ffffff #000000 5 on nowhere\n", "art/x.txt:2: unknown colour 'nowhere'"},
      {"picture p 10 10\nedge #ffffff #000000 #ff0000 1\n",
       "art/x.txt:2: an edge's direction needs both DX and DY"},
      {"picture p 0 10\n", "art/x.txt:1: picture size must be 1 to 4096"},
      {"hello\n", "art/x.txt:1: expected 'colour', 'palette', 'sprite' or 'picture', not 'hello'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> errors;
    const auto sprites = ArtLoader::Read({{"art/x.txt", c.text}}, errors);
    ASSERT_FALSE(errors.empty());
    // rfind from position 0 is a test for a prefix, so a case may give just the start of a long
    // message, as the river one does. Errors after the first are not compared.
    EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
    // The picture cases are the ones that use the name "p"; a broken sprite, named "a", may still
    // be returned.
    for (const Sprite& s : sprites) EXPECT_NE(s.name, "p");  // nothing of a broken picture
  }
}

}  // namespace
}  // namespace kestrin
