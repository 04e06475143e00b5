#pragma once
// The picture of a frame, drawn by SDL's software renderer into a surface in
// memory. It needs no video driver, so the headless backend draws with it;
// the window backend draws with it too and shows the result, so a window
// and a headless run make the very same picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;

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
  // False, with a log line once, when the canvas cannot be made.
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
  bool Resize(int w, int h);
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_renderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  bool drawn_ = false;
  bool failed_ = false;
};

}  // namespace kestrin
