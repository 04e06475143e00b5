#include "platform/core/input.h"

#include <array>

namespace kestrin {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "Escape", "Return", "Space", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
};

}  // namespace

std::string_view KeyName(Key key) { return kNames[static_cast<std::size_t>(key)]; }

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

void Input::BeginFrame() {
  focus_lost_ = false;
  down_.reset();
  up_.reset();
  events_.clear();
  fed_.clear();
  driving_ = false;
  player_acted_ = false;
}

void Input::Swallow() {
  down_.reset();
  up_.reset();
  events_.clear();
  player_acted_ = false;
}

void Input::Press(Key key) {
  fed_.push_back({InputEvent::Kind::press, key, {}, driving_});
  if (!driving_) player_acted_ = true;
  if (!held_[Index(key)]) down_[Index(key)] = true;
  held_[Index(key)] = true;
}

void Input::Release(Key key) {
  fed_.push_back({InputEvent::Kind::release, key, {}, driving_});
  if (held_[Index(key)]) up_[Index(key)] = true;
  held_[Index(key)] = false;
}

void Input::Pointer(PointerPhase phase, Vec2 screen_position, bool touch, int pointer) {
  const PointerEvent event{phase, screen_position, touch, pointer};
  fed_.push_back({InputEvent::Kind::pointer, Key::None, event, driving_});
  if (!driving_ && phase == PointerPhase::down) player_acted_ = true;
  if (pointer == 0) {
    pointer_position_ = screen_position;
    if (phase == PointerPhase::down) pointer_held_ = true;
    if (phase == PointerPhase::up) pointer_held_ = false;
  }
  events_.push_back(event);
}

void Input::ReleaseAll() {
  fed_.push_back({InputEvent::Kind::release_all, Key::None, {}, driving_});
  for (std::size_t i = 0; i < kKeys; ++i) {
    if (held_[i]) up_[i] = true;
  }
  held_.reset();
}

void Input::LoseFocus() {
  fed_.push_back({InputEvent::Kind::lose_focus, Key::None, {}, driving_});
  focus_lost_ = true;
}

void Input::Apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::press: Press(event.key); break;
    case InputEvent::Kind::release: Release(event.key); break;
    case InputEvent::Kind::pointer:
      Pointer(event.pointer.phase, event.pointer.position, event.pointer.touch, event.pointer.pointer);
      break;
    case InputEvent::Kind::release_all: ReleaseAll(); break;
    case InputEvent::Kind::lose_focus: LoseFocus(); break;
  }
}

}  // namespace kestrin
