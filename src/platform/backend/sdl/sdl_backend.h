#pragma once
// The real window: a portrait window at the game's screen size (450 x 800),
// resizable, the picture scaled to fit with its aspect kept (black bars),
// nearest-neighbour so pixel art stays crisp, presented at the display's
// rate. F11 and Alt+Return switch to full screen and back (kept as the
// "fullscreen" setting); F12 saves a screenshot. The player's volumes apply
// at once; losing the focus pauses the sound. The keyboard, the mouse (as one finger) and touch feed the
// input; sound goes through SDL's audio device (the game's mix bus) when there is one.
//
// Frames are drawn into the same software canvas as headless runs, then
// shown, so the window and --headless --screenshot give the same picture.
//
// Game controllers go through SDL's game controller layer, with SDL's own
// mapping database (and SDL_GAMECONTROLLERCONFIG for pads it does not
// know): each pad connected, at start or later, takes the lowest free pad
// number of the input (0: the first player's, 1: the second's); one that is
// unplugged lets go of everything it held.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/backend/backend.h"
#include "platform/backend/window_fit.h"
#include "platform/draw/software_canvas.h"

struct SDL_Window;
struct SDL_KeyboardEvent;
struct SDL_WindowEvent;
struct SDL_TouchFingerEvent;
struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier): SDL's own name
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
  void Sync(World& world) override;
  void Draw(const World& world) override;
  void Present() override;
  bool Screenshot(const World& world, const std::string& path) override;
  bool realtime() const override { return true; }
  double Now() const override;
  std::string TakeDroppedFile() override { return std::exchange(dropped_, {}); }
  // Full screen (the desktop's resolution) or the window.
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }

 private:
  std::string dropped_;  // the last file dropped on the window, until taken
  SdlBackend() = default;
  // The place of the picture in the window's output pixels (window_fit.h).
  PictureBox Box() const;
  // F12: the last picture as a PNG in the user's data folder, logged.
  void SaveScreenshot(World& world);
  // A window point (SDL's window coordinates) to screen pixels of the game,
  // origin bottom left.
  Vec2 ToScreen(float window_x, float window_y) const;
  // What PumpEvents does with a key press, a window event and a touch.
  void OnKeyDown(const SDL_KeyboardEvent& key, Input& input);
  void OnWindowEvent(const SDL_WindowEvent& window, Input& input);
  void OnFinger(std::uint32_t type, const SDL_TouchFingerEvent& finger, Input& input);
  // Hot-plug: a pad connected (SDL's device index) or removed (its instance id).
  void OnPadAdded(int device_index, Input& input);
  void OnPadRemoved(int instance_id, Input& input);
  // The pad number of an open pad, -1 for one we do not use.
  int PadOf(int instance_id) const;
  // Reports every open pad's buttons and axes as they are now (the focus is
  // back: what changed meanwhile never came as events).
  void ReadPads(Input& input);

  struct OpenPad {
    _SDL_GameController* controller = nullptr;
    int pad = 0;  // its number in the input
  };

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
  bool fullscreen_changed_ = false;    // by F11 / Alt+Return, not yet stored
  bool screenshot_requested_ = false;  // F12
  bool mouse_down_ = false;            // the mouse is pointer 0 while no finger is down
  std::map<long long, int> fingers_;   // SDL finger id -> its pointer number
  std::map<int, OpenPad> pads_;        // SDL joystick instance id -> the pad
  bool controllers_ = false;           // SDL's game controller layer is up
  double last_present_ = 0.0;
  double refresh_period_ = 1.0 / 60.0;
};

}  // namespace kestrin
