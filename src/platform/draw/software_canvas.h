#pragma once
// The picture of a frame, drawn by the renderer into pixels this canvas
// owns. It needs no video driver or graphics library, so the headless
// backend draws with it; the window and browser backends draw with it too
// and show the result, so a window, a browser and a headless run make the
// very same picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {

class Renderer;
class World;

class SoftwareCanvas {
 public:
  SoftwareCanvas();
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  // Draws the world at its screen size (the canvas follows that size).
  // False when the world has no screen size.
  bool Draw(const World& world);
  bool drawn() const { return drawn_; }
  int width() const;
  int height() const;
  // ARGB8888 rows, top row first; `pitch` bytes apart.
  const void* pixels() const;
  int pitch() const;
  // One pixel as 0xRRGGBBAA (tests).
  std::uint32_t PixelAt(int x, int y) const;
  // The picture as RGBA bytes, top row first.
  std::vector<std::uint8_t> Rgba() const;
  // Writes the last picture as a PNG; false with a log line on failure.
  bool WritePng(const std::string& path) const;

 private:
  std::vector<std::uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<Renderer> renderer_;
  bool drawn_ = false;
};

}  // namespace kestrin
