#pragma once
// The real window: a portrait window at the game's screen size (450 x 800),
// resizable, the picture scaled to fit with its aspect kept (black bars),
// nearest-neighbour so pixel art stays crisp, presented at the display's
// rate. The keyboard, the mouse (as one finger) and touch feed the input;
// sound goes through SDL_mixer when there is a sound device.
//
// Frames are drawn into the same software canvas as headless runs, then
// shown, so the window and --headless --screenshot give the same picture.
#include <map>
#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/draw/software_canvas.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace kestrin {

class SdlAudioOutput;

class SdlBackend : public Backend {
 public:
  // Opens the window; null with `reason` set when there is no display.
  static std::unique_ptr<SdlBackend> Open(std::string& reason);
  ~SdlBackend() override;

  bool PumpEvents(Input& input) override;
  void Draw(const World& world) override;
  void Present() override;
  bool Screenshot(const World& world, const std::string& path) override;
  bool realtime() const override { return true; }
  double Now() const override;

 private:
  SdlBackend() = default;
  // The letterboxed place of the picture in the window's output pixels.
  struct Box {
    int x, y, w, h;
  };
  Box PictureBox() const;
  // A window point (SDL's window coordinates) to screen pixels of the game,
  // origin bottom left.
  Vec2 ToScreen(float window_x, float window_y) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0;
  int texture_h_ = 0;
  SoftwareCanvas canvas_;
  std::unique_ptr<SdlAudioOutput> audio_;
  int world_w_ = 0;
  int world_h_ = 0;
  bool fullscreen_ = false;
  bool mouse_down_ = false;     // the mouse is pointer 0 while no finger is down
  std::map<long long, int> fingers_;  // SDL finger id -> its pointer number
  double last_present_ = 0.0;
  double refresh_period_ = 1.0 / 60.0;
};

}  // namespace kestrin
