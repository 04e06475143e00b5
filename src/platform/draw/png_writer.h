#pragma once
// Writes RGBA pictures as PNG files (libpng; the WebAssembly build has none:
// png_writer_web.cpp says so).
#include <cstdint>
#include <string>
#include <vector>

namespace kestrin {

class PngWriter {
 public:
  // `rgba`: width * height * 4 bytes, top row first. On failure returns
  // false and says why in `error`.
  static bool Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                    std::string& error);
  // Reads a PNG back as RGBA (tests compare pictures with it).
  static bool Read(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
                   std::string& error);
};

}  // namespace kestrin
