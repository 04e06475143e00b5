#pragma once
// The browser: the page's canvas, its keys, pointers, focus and visibility,
// Web Audio, and the browser's local storage for the save file.
//
// The page (web/page.js) owns the loop: it calls the program once per
// display refresh (requestAnimationFrame), and the frame loop runs as many
// logic frames as the clock calls for, the same catch-up rule as a desktop
// window (FramePacer). The 450 x 800 picture is drawn into the same software
// canvas as a desktop or headless run and copied into the page's canvas,
// which the page scales to fit the screen with its shape kept.
//
// Pointers (mouse, touch, pen) come from the page's pointer events with
// their fractional positions (the html5.h touch and mouse events round them
// to whole CSS pixels), mapped onto the picture exactly (PageToScreen in
// window_fit.h). The mouse is pointer 0 while no finger is down; each finger
// takes the lowest free pointer number, as in the desktop window.
//
// The game pauses (Input::LoseFocus opens the pause menu) and the sound
// stops when the page is hidden or loses the focus. Sound starts with the
// first touch, click or key, as browsers require; music asked for before
// then starts at that moment, effects before then are not heard
// (kestrin_audio_start drops them).
//
// The save file lives in the program's in-memory file system
// (/save/kestrin-save.json); the page fills it from local storage before the
// program starts, and Sync copies it back whenever it changed.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/mix_bus.h"
#include "platform/backend/backend.h"
#include "platform/draw/software_canvas.h"

namespace kestrin {

// Every play is a voice on the game's mix bus (audio/mix_bus.h); the page
// pulls the finished mix from it (kestrin_audio_render) for Web Audio to
// play, so the browser hears the same limiter and ducking as a desktop.
class WebAudioOutput : public AudioOutput {
 public:
  int Play(const AudioClip& clip, bool loop, float volume, float pitch) override;
  void Stop(int handle) override;
  void PlayMusic(const AudioClip& clip, float volume) override;
  void SetGains(float music, float effects);
  MixBus& bus() { return bus_; }

 private:
  MixBus bus_;
  int music_handle_ = -1;
};

class WebBackend : public Backend {
 public:
  // The events the page hands over between pictures.
  enum class PageEvent { key_down, key_up, pointer_down, pointer_move, pointer_up, focus_lost, focus_gained };

  static std::unique_ptr<WebBackend> Open();
  ~WebBackend() override;

  bool PumpEvents(Input& input) override;
  void Sync(World& world) override;
  void Draw(const World& world) override;
  bool Screenshot(const World& world, const std::string& path) override;
  bool realtime() const override { return true; }
  double Now() const override;
  // Tells the page (Module.kestrinPage.replaysChanged, when it has one) the
  // names of the kept games' files now in the folder, so it can copy them to
  // its storage.
  void GamesKept(const std::filesystem::path& folder, const std::vector<std::string>& names) override;

  // From the page (web_exports.cpp). `code` is a KeyboardEvent.code
  // ("ArrowLeft", "KeyA"); pointers carry the page's pointer id, whether it
  // is a finger, and the position inside the canvas element and its size
  // in CSS pixels.
  static WebBackend* Current() { return current_; }
  WebAudioOutput& audio() { return audio_; }
  void Key(bool down, const std::string& code);
  void Pointer(PageEvent phase, int id, bool touch, double x, double y, double css_w, double css_h);
  void Focus(bool gained);

  // The save file, and what was last written to local storage.
  static std::filesystem::path SaveFile();

 private:
  WebBackend() = default;
  struct Queued {
    explicit Queued(PageEvent k) : kind(k) {}
    PageEvent kind;
    int key = 0;  // a kestrin::Key
    int id = 0;   // the page's pointer id
    bool touch = false;
    Vec2 position;  // game screen pixels, origin bottom left
  };
  void ApplyPointer(const Queued& e, Input& input);

  static WebBackend* current_;
  SoftwareCanvas canvas_;
  std::vector<std::uint32_t> rgba_;
  WebAudioOutput audio_;
  std::vector<Queued> queue_;
  bool mouse_down_ = false;
  std::map<int, int> fingers_;  // page pointer id -> pointer number
  std::string saved_;           // the save file as local storage holds it
  int world_w_ = 450;
  int world_h_ = 800;
};

}  // namespace kestrin
