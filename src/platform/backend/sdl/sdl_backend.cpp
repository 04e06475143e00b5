#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <cstdlib>
#include <cstring>

#include "platform/backend/sdl/sdl_audio_output.h"
#include "platform/backend/window_fit.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/draw/png_writer.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

constexpr int kDefaultWidth = 450;
constexpr int kDefaultHeight = 800;

Key KeyOf(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
  }
  switch (code) {
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;  // a phone's back button
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return Key::None;
  }
}

// SDL's buttons and axes in SDL's order, which PadButton (after None) and
// PadAxis follow.
PadButton PadButtonOf(Uint8 button) {
  if (button > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return PadButton::None;  // paddles, touchpads: unused
  return static_cast<PadButton>(static_cast<int>(PadButton::A) + button);
}

float AxisValue(Uint8 axis, Sint16 raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  // SDL's stick y grows downwards; the game's grows upwards.
  return axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY ? -v : v;
}

bool HasDisplay(std::string& reason) {
#if defined(__linux__) && !defined(__ANDROID__)
  // With no display SDL falls back to its "offscreen" driver, which shows
  // nothing; say so instead, unless a driver was asked for by name.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
#endif
  (void)reason;
  return true;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(std::string& reason) {
  if (!HasDisplay(reason)) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  // The picture is finished in our own canvas; the window only has to show
  // it, scaled. SDL's software renderer copies it into the window's own
  // surface (shared memory on X11 and Wayland) without loading a GL driver,
  // which costs most of a windowed game's memory (about 150 MB with Mesa)
  // and a tenth of a second at start. The environment still decides when it
  // names a driver (SDL_RENDER_DRIVER=opengl, SDL_FRAMEBUFFER_ACCELERATION=1).
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    reason = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !std::getenv("SDL_VIDEODRIVER")) {
    reason = std::string("no display (SDL chose its '") + driver + "' video driver)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }

  std::unique_ptr<SdlBackend> b(new SdlBackend());
  // Fit the portrait window on screens shorter than 800 pixels.
  int w = kDefaultWidth;
  int h = kDefaultHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 40) {
    const double k = static_cast<double>(usable.h - 40) / h;
    w = std::max(1, static_cast<int>(w * k));
    h = std::max(1, static_cast<int>(h * k));
  }
  b->window_ = SDL_CreateWindow("Kestrin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!b->window_) {
    reason = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(b->window_, kDefaultWidth / 4, kDefaultHeight / 4);
  b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!b->renderer_) {
    reason = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(b->window_), &mode) == 0 && mode.refresh_rate > 0) {
    b->refresh_period_ = 1.0 / mode.refresh_rate;
  }

  // Pads already plugged in arrive as "added" events with the first frame.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    b->controllers_ = true;
  } else {
    Log::Write(std::string("Game controllers are off: ") + SDL_GetError());
  }

  std::string audio_reason;
  b->audio_ = SdlAudioOutput::Open(audio_reason);
  if (b->audio_) {
    AudioSource::SetOutput(b->audio_.get());
  } else {
    Log::Write("Sound is off: no audio device (" + audio_reason + ")");
  }
  b->last_present_ = b->Now();
  return b;
}

SdlBackend::~SdlBackend() {
  AudioSource::SetOutput(nullptr);
  audio_.reset();
  for (auto& [id, open] : pads_) SDL_GameControllerClose(open.controller);
  pads_.clear();
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double SdlBackend::Now() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

PictureBox SdlBackend::Box() const {
  int ow = 0;
  int oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const int cw = canvas_.width() > 0 ? canvas_.width() : kDefaultWidth;
  const int ch = canvas_.height() > 0 ? canvas_.height() : kDefaultHeight;
  return FitPicture(cw, ch, ow, oh);
}

Vec2 SdlBackend::ToScreen(float window_x, float window_y) const {
  int ww = 1;
  int wh = 1;
  int ow = 1;
  int oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const int cw = world_w_ > 0 ? world_w_ : kDefaultWidth;
  const int ch = world_h_ > 0 ? world_h_ : kDefaultHeight;
  return WindowToScreen({window_x, window_y}, ww, wh, ow, oh, cw, ch);
}

void SdlBackend::Sync(World& world) {
  KeyValueStore& store = world.store();
  Settings settings = Settings::Load(store);
  if (fullscreen_changed_) {
    fullscreen_changed_ = false;
    settings.fullscreen = fullscreen_;
    settings.Save(store);
  } else if (settings.fullscreen != fullscreen_) {
    SetFullscreen(settings.fullscreen);
  }
  if (audio_) audio_->SetGains(settings.music_gain(), settings.effects_gain());
  if (screenshot_requested_) {
    screenshot_requested_ = false;
    SaveScreenshot(world);
  }
}

void SdlBackend::SaveScreenshot(World& world) {
  // Into the user's data folder (beside the saved scores), named by the time.
  std::filesystem::path folder = world.store().file().parent_path();
  if (folder.empty()) folder = ".";
  char name[64];
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  std::strftime(name, sizeof name, "kestrin-%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = folder / (std::string(name) + ".png");
  for (int n = 2; std::filesystem::exists(path); ++n) {
    path = folder / (std::string(name) + "-" + std::to_string(n) + ".png");
  }
  if (canvas_.WritePng(path.string())) Log::Write("Screenshot saved to " + path.string());
}

void SdlBackend::SetFullscreen(bool on) {
  // Full screen at the desktop's resolution (no mode change): the picture
  // is fitted into it like into any window. The player's choice holds; the
  // scenes' request for a 450 x 800 window sets the picture's size only.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Write(std::string("Cannot switch full screen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

bool SdlBackend::PumpEvents(Input& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_APP_WILLENTERBACKGROUND:  // a phone: another app came to the front
        if (audio_) audio_->SetPaused(true);
        break;
      case SDL_DROPFILE:  // a replay to watch (the runner checks it)
        if (e.drop.file) {
          dropped_ = e.drop.file;
          SDL_free(e.drop.file);
        }
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (audio_) audio_->SetPaused(false);
        break;
      case SDL_KEYDOWN:
        OnKeyDown(e.key, input);
        break;
      case SDL_KEYUP:
        if (const Key k = KeyOf(e.key.keysym.sym); k != Key::None) input.Release(k);
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window, input);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !fingers_.empty())
          break;
        mouse_down_ = true;
        input.Pointer(PointerPhase::down,
                      ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
        input.Pointer(PointerPhase::move,
                      ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
        mouse_down_ = false;
        input.Pointer(PointerPhase::up,
                      ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        OnFinger(e.type, e.tfinger, input);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OnPadAdded(e.cdevice.which, input);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        OnPadRemoved(e.cdevice.which, input);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (const int pad = PadOf(e.cbutton.which); pad >= 0) {
          input.PadButtonEvent(pad, PadButtonOf(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (const int pad = PadOf(e.caxis.which); pad >= 0 && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
          input.PadAxisEvent(pad, static_cast<PadAxis>(e.caxis.axis), AxisValue(e.caxis.axis, e.caxis.value));
        }
        break;
      case SDL_JOYDEVICEADDED:
        // A joystick SDL has no game controller mapping for is not used.
        if (controllers_ && !SDL_IsGameController(e.jdevice.which)) {
          const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
          Log::Write(std::string("Joystick not used (no game controller mapping): ") +
                     (name ? name : "unnamed"));
        }
        break;
      default:
        break;
    }
  }
  return true;
}

// F11 and Alt+Return switch between the window and full screen, F12 asks
// for a screenshot; the game does not see them. Other keys go to the game
// once per press (repeats are dropped).
void SdlBackend::OnKeyDown(const SDL_KeyboardEvent& key, Input& input) {
  if (key.keysym.sym == SDLK_F11 ||
      ((key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT))) {
    if (!key.repeat) {
      SetFullscreen(!fullscreen_);
      fullscreen_changed_ = true;
    }
    return;
  }
  if (key.keysym.sym == SDLK_F12) {
    if (!key.repeat) screenshot_requested_ = true;
    return;
  }
  if (!key.repeat) {
    if (const Key k = KeyOf(key.keysym.sym); k != Key::None) input.Press(k);
  }
}

// The sound follows the window's focus. Keys and pointers held when the
// focus goes are let go: their release never comes up here.
void SdlBackend::OnWindowEvent(const SDL_WindowEvent& window, Input& input) {
  if (window.event == SDL_WINDOWEVENT_FOCUS_GAINED || window.event == SDL_WINDOWEVENT_RESTORED) {
    if (audio_) audio_->SetPaused(false);
  }
  if (window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ReadPads(input);
  if (window.event == SDL_WINDOWEVENT_MINIMIZED && audio_) audio_->SetPaused(true);
  if (window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    if (audio_) audio_->SetPaused(true);
    input.ReleaseAll();
    if (mouse_down_) input.Pointer(PointerPhase::up, input.pointer_position());
    for (const auto& [id, pointer] : fingers_)
      input.Pointer(PointerPhase::up, input.pointer_position(), true, pointer);
    mouse_down_ = false;
    fingers_.clear();
  }
}

// Touch: each finger is a pointer of its own. Positions are fractions of
// the window. A finger is ignored while the mouse is down.
void SdlBackend::OnFinger(std::uint32_t type, const SDL_TouchFingerEvent& finger, Input& input) {
  int ww = 1;
  int wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 p = ToScreen(finger.x * static_cast<float>(ww), finger.y * static_cast<float>(wh));
  const auto id = static_cast<long long>(finger.fingerId);
  if (type == SDL_FINGERDOWN) {
    if (mouse_down_ || fingers_.count(id)) return;
    // Each finger takes the lowest pointer number that no other holds.
    int pointer = 0;
    auto taken = [&](int n) {
      return std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; });
    };
    while (taken(pointer)) ++pointer;
    fingers_[id] = pointer;
    input.Pointer(PointerPhase::down, p, true, pointer);
  } else if (auto it = fingers_.find(id); it != fingers_.end()) {
    const int pointer = it->second;
    if (type == SDL_FINGERUP) {
      fingers_.erase(it);
      input.Pointer(PointerPhase::up, p, true, pointer);
    } else {
      input.Pointer(PointerPhase::move, p, true, pointer);
    }
  }
}

void SdlBackend::OnPadAdded(int device_index, Input& input) {
  if (!controllers_) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  if (id < 0 || pads_.count(id)) return;  // already open (SDL may report a pad twice)
  int pad = 0;
  auto taken = [&](int n) {
    return std::any_of(pads_.begin(), pads_.end(), [n](const auto& p) { return p.second.pad == n; });
  };
  while (taken(pad)) ++pad;
  const char* device_name = SDL_GameControllerNameForIndex(device_index);
  const std::string name = device_name ? device_name : "unnamed";
  if (pad >= kMaxPads) {
    Log::Write("Game controller not used (" + std::to_string(kMaxPads) + " already connected): " + name);
    return;
  }
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) {
    Log::Write("Game controller " + name + " cannot be opened: " + SDL_GetError());
    return;
  }
  pads_[id] = {controller, pad};
  input.PadAdded(pad);
  Log::Write("Game controller connected: " + name + " (player " + std::to_string(pad + 1) + ")");
}

void SdlBackend::OnPadRemoved(int instance_id, Input& input) {
  auto it = pads_.find(instance_id);
  if (it == pads_.end()) return;
  const char* device_name = SDL_GameControllerName(it->second.controller);
  const std::string name = device_name ? device_name : "unnamed";
  input.PadRemoved(it->second.pad);
  Log::Write("Game controller disconnected: " + name + " (player " + std::to_string(it->second.pad + 1) +
             ")");
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
}

int SdlBackend::PadOf(int instance_id) const {
  auto it = pads_.find(instance_id);
  return it == pads_.end() ? -1 : it->second.pad;
}

void SdlBackend::ReadPads(Input& input) {
  for (const auto& [id, open] : pads_) {
    for (int b = 0; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b) {
      const bool down =
          SDL_GameControllerGetButton(open.controller, static_cast<SDL_GameControllerButton>(b));
      input.PadButtonEvent(open.pad, PadButtonOf(static_cast<Uint8>(b)), down);
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
      const Sint16 raw = SDL_GameControllerGetAxis(open.controller, static_cast<SDL_GameControllerAxis>(a));
      input.PadAxisEvent(open.pad, static_cast<PadAxis>(a), AxisValue(static_cast<Uint8>(a), raw));
    }
  }
}

void SdlBackend::Draw(const World& world) {
  world_w_ = world.screen_width();
  world_h_ = world.screen_height();
  if (!canvas_.Draw(world)) return;
  if (!texture_ || texture_w_ != canvas_.width() || texture_h_ != canvas_.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 canvas_.width(), canvas_.height());
    texture_w_ = canvas_.width();
    texture_h_ = canvas_.height();
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
  if (!texture_) return;
  SDL_UpdateTexture(texture_, nullptr, canvas_.pixels(), canvas_.pitch());
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const PictureBox box = Box();
  const SDL_Rect dst{box.x, box.y, box.w, box.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

void SdlBackend::Present() {
  SDL_RenderPresent(renderer_);
  // Vsync paces presenting on a real display; where it does not (virtual
  // displays, some drivers), wait out the rest of a refresh ourselves so the
  // loop does not spin.
  const double now = Now();
  const double wait = refresh_period_ - (now - last_present_);
  if (wait > 0.002) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  last_present_ = Now();
}

bool SdlBackend::Screenshot(const World& world, const std::string& path) {
  if (!canvas_.drawn()) Draw(world);
  // Read the picture back from the window when it shows it pixel for pixel,
  // so the file is what the player saw; a resized window shows a scaled
  // picture, and then the canvas itself is written.
  const PictureBox box = Box();
  if (box.w == canvas_.width() && box.h == canvas_.height() && texture_) {
    Draw(world);  // the back buffer after a present is undefined: draw again
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(box.w) * box.h * 4);
    const SDL_Rect area{box.x, box.y, box.w, box.h};
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, rgba.data(), box.w * 4) == 0) {
      for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xFF;
      std::string error;
      if (PngWriter::Write(path, box.w, box.h, rgba, error)) return true;
      Log::Write("Screenshot " + path + " not written: " + error);
      return false;
    }
  }
  return canvas_.WritePng(path);
}

}  // namespace kestrin
