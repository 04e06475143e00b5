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
}

void Input::Swallow() {
  down_.reset();
  up_.reset();
  events_.clear();
}

void Input::Press(Key key) {
  if (!held_[Index(key)]) down_[Index(key)] = true;
  held_[Index(key)] = true;
}

void Input::Release(Key key) {
  if (held_[Index(key)]) up_[Index(key)] = true;
  held_[Index(key)] = false;
}

void Input::Pointer(PointerPhase phase, Vec2 screen_position, bool touch, int pointer) {
  if (pointer == 0) {
    pointer_position_ = screen_position;
    if (phase == PointerPhase::down) pointer_held_ = true;
    if (phase == PointerPhase::up) pointer_held_ = false;
  }
  events_.push_back({phase, screen_position, touch, pointer});
}

void Input::ReleaseAll() {
  for (std::size_t i = 0; i < kKeys; ++i) {
    if (held_[i]) up_[i] = true;
  }
  held_.reset();
}

}  // namespace kestrin
