#include "platform/backend/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/backend/data_folder.h"
#include "platform/backend/key_codes.h"
#include "platform/backend/window_fit.h"
#include "platform/core/device.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/makers/sound_synth.h"

// The page's side of drawing, sound and storage (web/page.js defines
// Module.kestrinPage).
EM_JS(void, kestrin_js_present, (const void* rgba, int w, int h),
      { Module.kestrinPage.present(rgba, w, h); });
EM_JS(void, kestrin_js_save, (const char* text), { Module.kestrinPage.save(UTF8ToString(text)); });
EM_JS(double, kestrin_js_now, (), { return Module.kestrinPage.now(); });
// The kept games' files changed: `names` is a JSON array of the files now in
// /save/replays.
EM_JS(void, kestrin_js_replays_changed, (const char* names), {
  if (Module.kestrinPage && Module.kestrinPage.replaysChanged) {
    Module.kestrinPage.replaysChanged(JSON.parse(UTF8ToString(names)));
  }
});
// A haptic pulse where the browser offers one (phones; desktops ignore it).
// The body is JavaScript: clang-format would split its !== into "!= =".
// clang-format off
EM_JS(void, kestrin_js_vibrate, (int ms), {
  if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on

namespace kestrin {

std::filesystem::path DefaultDataFolder() { return "/save"; }

std::filesystem::path WebBackend::SaveFile() { return DefaultDataFolder() / "kestrin-save.json"; }

WebBackend* WebBackend::current_ = nullptr;

// ---------------------------------------------------------------------------
// Sound.

int WebAudioOutput::Play(const AudioClip& clip, bool loop, float volume, float pitch) {
  const std::vector<std::int16_t>& samples = clip.samples();
  return bus_.Play(samples.data(), samples.size(), clip.sample_rate, loop, volume, pitch,
                   SoundSynth::IsMusic(clip.name));
}

void WebAudioOutput::Stop(int handle) { bus_.Stop(handle); }

void WebAudioOutput::PlayMusic(const AudioClip& clip, float volume) {
  const std::vector<std::int16_t>& samples = clip.samples();
  bus_.Stop(music_handle_);
  music_handle_ = bus_.Play(samples.data(), samples.size(), clip.sample_rate, true, volume, 1.0f, true);
}

void WebAudioOutput::SetGains(float music, float effects) { bus_.SetGains(music, effects); }

}  // namespace kestrin

// The page's sound (web/page.js): it starts Web Audio at the first touch,
// click or key, telling the bus the device's rate, then asks for the mix a
// buffer at a time. The samples stay in this buffer until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kestrin_audio_start(int rate) {
  if (auto* backend = kestrin::WebBackend::Current()) {
    backend->audio().bus().SetOutputRate(rate);
    backend->audio().bus().StopEffects();
  }
}

EMSCRIPTEN_KEEPALIVE float* kestrin_audio_render(int frames) {
  static std::vector<float> buffer;
  buffer.assign(static_cast<std::size_t>(frames > 0 ? frames : 0), 0.0f);
  if (auto* backend = kestrin::WebBackend::Current()) backend->audio().bus().Render(buffer.data(), frames);
  return buffer.data();
}

}  // extern "C"

namespace kestrin {

// ---------------------------------------------------------------------------
// The backend.

std::unique_ptr<WebBackend> WebBackend::Open() {
  std::unique_ptr<WebBackend> b(new WebBackend());
  current_ = b.get();
  // The output is a member of the backend, so the destructor has to unregister it before the
  // memory goes.
  AudioSource::SetOutput(&b->audio_);
  // What local storage held when the page started is in the file already.
  std::ifstream in(SaveFile(), std::ios::binary);
  // Without a save file this leaves saved_ empty, and the first text written later counts as a
  // change in Sync.
  std::ostringstream text;
  text << in.rdbuf();
  b->saved_ = text.str();
  return b;
}

WebBackend::~WebBackend() {
  AudioSource::SetOutput(nullptr);
  if (current_ == this) current_ = nullptr;
}

double WebBackend::Now() const { return kestrin_js_now(); }

void WebBackend::GamesKept(const std::filesystem::path&, const std::vector<std::string>& names) {
  std::string list = "[";
  for (const std::string& name : names) {
    if (list.size() > 1) list += ",";
    list += "\"" + name + "\"";  // slot names and .rec: nothing to escape
  }
  list += "]";
  kestrin_js_replays_changed(list.c_str());
}

void WebBackend::Key(bool down, const std::string& code) {
  // The type is spelled kestrin::Key because the method named Key hides it inside this class.
  // Codes that KeyFromCode does not know are dropped before the queue.
  const kestrin::Key k = KeyFromCode(code);
  if (k == Key::None) return;
  Queued e{down ? PageEvent::key_down : PageEvent::key_up};
  e.key = static_cast<int>(k);
  queue_.push_back(e);
}

void WebBackend::Pointer(PageEvent phase, int id, bool touch, double x, double y, double css_w,
                         double css_h) {
  Queued e{phase};
  e.id = id;
  e.touch = touch;
  e.position = ElementToScreen(x, y, css_w, css_h, world_w_, world_h_);
  queue_.push_back(e);
}

void WebBackend::Focus(bool gained) {
  queue_.push_back(Queued{gained ? PageEvent::focus_gained : PageEvent::focus_lost});
}

bool WebBackend::PumpEvents(Input& input) {
  for (const Queued& e : queue_) {
    switch (e.kind) {
      case PageEvent::key_down:
        input.Press(static_cast<kestrin::Key>(e.key));
        break;
      case PageEvent::key_up:
        input.Release(static_cast<kestrin::Key>(e.key));
        break;
      case PageEvent::pointer_down:
      case PageEvent::pointer_move:
      case PageEvent::pointer_up:
        ApplyPointer(e, input);
        break;
      case PageEvent::focus_lost:
        // Keys and pointers held when the focus goes are let go: their
        // release never comes to the page.
        input.ReleaseAll();
        if (mouse_down_) input.Pointer(PointerPhase::up, input.pointer_position());
        for (const auto& [id, pointer] : fingers_) {
          input.Pointer(PointerPhase::up, input.pointer_position(), true, pointer);
        }
        // With this state cleared, a late move or up from a pointer held before the loss is
        // ignored by ApplyPointer until it goes down again.
        mouse_down_ = false;
        fingers_.clear();
        input.LoseFocus();
        break;
      // Nothing to restore: what was held has been released, and has to be pressed anew.
      case PageEvent::focus_gained:
        break;
    }
  }
  queue_.clear();
  return true;
}

// A finger is ignored while the mouse is down, and the mouse while a finger is.
void WebBackend::ApplyPointer(const Queued& e, Input& input) {
  if (!e.touch) {
    // Each kind refuses to start while the other is held, so the two are never down together and
    // this return cannot swallow the up of a held mouse.
    if (!fingers_.empty()) return;
    if (e.kind == PageEvent::pointer_down) {
      mouse_down_ = true;
      input.Pointer(PointerPhase::down, e.position);
    } else if (mouse_down_) {
      // Reached only with the button held; a mouse that merely hovers sends nothing to the input.
      if (e.kind == PageEvent::pointer_up) mouse_down_ = false;
      input.Pointer(e.kind == PageEvent::pointer_up ? PointerPhase::up : PointerPhase::move, e.position);
    }
    return;
  }
  if (e.kind == PageEvent::pointer_down) {
    if (mouse_down_ || fingers_.count(e.id)) return;
    // Lowest number not in use: with fingers on 0 and 1, lifting the first frees 0 for the next
    // finger, while the other keeps 1 until it lifts.
    int pointer = 0;
    auto taken = [&](int n) {
      return std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; });
    };
    while (taken(pointer)) ++pointer;
    fingers_[e.id] = pointer;
    input.Pointer(PointerPhase::down, e.position, true, pointer);
  } else if (auto it = fingers_.find(e.id); it != fingers_.end()) {
    // Copied first, because erasing the entry below invalidates the iterator.
    const int pointer = it->second;
    if (e.kind == PageEvent::pointer_up) {
      fingers_.erase(it);
      input.Pointer(PointerPhase::up, e.position, true, pointer);
    } else {
      input.Pointer(PointerPhase::move, e.position, true, pointer);
    }
  }
}

void WebBackend::Sync(World& world) {
  const Settings settings = Settings::Load(world.store());
  audio_.SetGains(settings.music_gain(), settings.effects_gain());
  // A page cannot end itself, and may be on a phone: no QUIT, and no key
  // hints before a key. The game asks for pulses only while the player's
  // setting allows them.
  Device& device = Device::Of(world);
  device.can_quit = false;
  device.keyboard_expected = false;
  if (const int pulse = device.TakePulse(); pulse > 0) kestrin_js_vibrate(pulse);
  // The store writes its file at every change; copy a changed file to the
  // browser's storage.
  std::ifstream in(SaveFile(), std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str() != saved_) {
    saved_ = text.str();
    kestrin_js_save(saved_.c_str());
  }
}

void WebBackend::Draw(const World& world) {
  // A world without a positive screen size keeps the last known one, so pointer mapping never
  // works with zero.
  world_w_ = world.screen_width() > 0 ? world.screen_width() : world_w_;
  world_h_ = world.screen_height() > 0 ? world.screen_height() : world_h_;
  if (!canvas_.Draw(world)) return;
  // ARGB words to the RGBA bytes of the page's ImageData.
  const auto* argb = static_cast<const std::uint32_t*>(canvas_.pixels());
  const std::size_t n = static_cast<std::size_t>(canvas_.width()) * canvas_.height();
  rgba_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = argb[i];
    // Swaps red and blue and forces full alpha. 0xFF112233 becomes 0xFF332211, which little-endian
    // memory holds as the bytes 11 22 33 FF: red, green, blue, alpha.
    rgba_[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
  }
  kestrin_js_present(rgba_.data(), canvas_.width(), canvas_.height());
}

bool WebBackend::Screenshot(const World& world, const std::string& path) {
  // Draws only if the canvas has no picture yet; otherwise the file shows the last one drawn, not
  // the world's present state.
  if (!canvas_.drawn()) canvas_.Draw(world);
  return canvas_.WritePng(path);
}

}  // namespace kestrin
