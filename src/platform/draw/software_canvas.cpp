#include "platform/draw/software_canvas.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/draw/png_writer.h"
#include "platform/draw/renderer.h"
#include "platform/core/world.h"

namespace kestrin {

SoftwareCanvas::SoftwareCanvas() = default;

SoftwareCanvas::~SoftwareCanvas() {
  renderer_.reset();
  if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool SoftwareCanvas::Resize(int w, int h) {
  if (surface_ && surface_->w == w && surface_->h == h) return true;
  renderer_.reset();
  if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  sdl_renderer_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) sdl_renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!surface_ || !sdl_renderer_) {
    if (!failed_) Log::Write(std::string("Drawing is off: no software canvas (") + SDL_GetError() + ")");
    failed_ = true;
    return false;
  }
  renderer_ = std::make_unique<Renderer>(sdl_renderer_);
  return true;
}

bool SoftwareCanvas::Draw(const World& world) {
  const int w = world.screen_width();
  const int h = world.screen_height();
  if (w <= 0 || h <= 0 || !Resize(w, h)) return false;
  renderer_->Draw(world);
  SDL_RenderPresent(sdl_renderer_);
  drawn_ = true;
  return true;
}

int SoftwareCanvas::width() const { return surface_ ? surface_->w : 0; }
int SoftwareCanvas::height() const { return surface_ ? surface_->h : 0; }
const void* SoftwareCanvas::pixels() const { return surface_ ? surface_->pixels : nullptr; }
int SoftwareCanvas::pitch() const { return surface_ ? surface_->pitch : 0; }

std::uint32_t SoftwareCanvas::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch;
  const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
  return (argb << 8) | 0xFFu;  // the canvas is opaque
}

std::vector<std::uint8_t> SoftwareCanvas::Rgba() const {
  std::vector<std::uint8_t> out;
  if (!surface_) return out;
  out.reserve(static_cast<std::size_t>(surface_->w) * surface_->h * 4);
  for (int y = 0; y < surface_->h; ++y) {
    for (int x = 0; x < surface_->w; ++x) {
      const std::uint32_t p = PixelAt(x, y);
      out.push_back(static_cast<std::uint8_t>(p >> 24));
      out.push_back(static_cast<std::uint8_t>(p >> 16));
      out.push_back(static_cast<std::uint8_t>(p >> 8));
      out.push_back(0xFF);
    }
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
