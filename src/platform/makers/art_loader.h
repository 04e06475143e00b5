#pragma once
// Reads the game's art from text (content/art/*.txt) into sprites:
//
//   colour NAME #rrggbb[aa]          a named colour every art file may use
//   palette NAME                     a shared palette: lines "C COLOUR"
//   sprite NAME                      a hand-drawn sprite: ppu, pivot, palette,
//   picture NAME WIDTH HEIGHT        frames of pixel rows; or a picture drawn
//                                    from features (base, noise, river,
//                                    road, fields, craters, ...), checked at
//                                    load and painted on first use
//
// docs/content-formats.md describes the format. Every fault is reported as
// "file:line: what is wrong"; nothing of a broken sprite is added.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/assets.h"

namespace kestrin {

class Content;

class ArtLoader {
 public:
  struct Source {
    std::string file;  // as shown in messages, e.g. "content/art/craft.txt"
    std::string text;
  };

  // The AssetLoader for the "art" folder: every *.txt below it, in name order.
  static void LoadFolder(const std::filesystem::path& folder, const std::string& shown, Content& content,
                         std::vector<std::string>& errors);

  // Reads several art texts together (named colours and palettes are shared
  // between them) and returns the sprites they make. Frames after the first
  // are "NAME/1", "NAME/2", ...; the first is both "NAME" and "NAME/0".
  static std::vector<Sprite> Read(const std::vector<Source>& sources, std::vector<std::string>& errors);

  // "#rrggbb" or "#rrggbbaa" to 0xRRGGBBAA; false when malformed.
  static bool ParseHexColour(const std::string& text, std::uint32_t& rgba);
};

}  // namespace kestrin
