// The WebAssembly build has no libpng: pictures stay on the page's canvas.
#include "platform/draw/png_writer.h"

namespace kestrin {

bool PngWriter::Write(const std::string&, int, int, const std::vector<std::uint8_t>&, std::string& error) {
  error = "this build writes no PNG files";
  return false;
}

bool PngWriter::Read(const std::string&, int&, int&, std::vector<std::uint8_t>&, std::string& error) {
  error = "this build reads no PNG files";
  return false;
}

}  // namespace kestrin
