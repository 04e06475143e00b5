/*
 * Keeps the latest frame as ARGB words in a buffer it owns and gives it out as raw rows, single
 * pixels, RGBA bytes or a PNG file. Draw sizes the buffer and has the renderer fill it; the other
 * methods only read it. Until a Draw has succeeded the picture is empty, and WritePng refuses to
 * write it.
 */
#include "platform/draw/software_canvas.h"

#include "platform/core/log.h"
#include "platform/draw/png_writer.h"
#include "platform/draw/renderer.h"
#include "platform/core/world.h"

namespace kestrin {

SoftwareCanvas::SoftwareCanvas() : renderer_(std::make_unique<Renderer>()) {}

SoftwareCanvas::~SoftwareCanvas() = default;

bool SoftwareCanvas::Draw(const World& world) {
  const int w = world.screen_width();
  const int h = world.screen_height();
  if (w <= 0 || h <= 0) return false;
  // Reallocates only on a change of size, so a pointer from pixels() must be fetched again after a
  // resize.
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    pixels_.assign(static_cast<std::size_t>(w) * h, 0u);
  }
  renderer_->Draw(world, pixels_.data(), w, h);
  drawn_ = true;
  return true;
}

int SoftwareCanvas::width() const { return width_; }
int SoftwareCanvas::height() const { return height_; }
const void* SoftwareCanvas::pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
int SoftwareCanvas::pitch() const { return width_ * 4; }

std::uint32_t SoftwareCanvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint32_t argb = pixels_[static_cast<std::size_t>(y) * width_ + x];
  // The shift drops the alpha byte: 0xFF112233 becomes 0x112233FF. Low bits of 0xFF also tell a
  // drawn pixel from the 0 returned outside the canvas.
  return (argb << 8) | 0xFFu;  // the canvas is opaque
}

std::vector<std::uint8_t> SoftwareCanvas::Rgba() const {
  std::vector<std::uint8_t> out;
  out.reserve(pixels_.size() * 4);
  for (const std::uint32_t p : pixels_) {
    out.push_back(static_cast<std::uint8_t>(p >> 16));
    out.push_back(static_cast<std::uint8_t>(p >> 8));
    out.push_back(static_cast<std::uint8_t>(p));
    out.push_back(0xFF);
  }
  return out;
}

bool SoftwareCanvas::WritePng(const std::string& path) const {
  if (!drawn_) {
    Log::Write("Screenshot " + path + " not written: nothing was drawn");
    return false;
  }
  std::string error;
  if (!PngWriter::Write(path, width(), height(), Rgba(), error)) {
    Log::Write("Screenshot " + path + " not written: " + error);
    return false;
  }
  return true;
}

}  // namespace kestrin
