#pragma once
// Keyboard and pointer state for one logic frame. The backend feeds events in
// at step 1 of the frame; components read "held" and "went down this frame".
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace kestrin {

// Key names are the ones the content uses ("RightArrow", "LeftShift", "I").
enum class Key : int {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  Escape, Return, Space, Tab, Backspace,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Count
};

std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

enum class PointerPhase { down, move, up };

// Pointer positions are in screen pixels with the origin at the bottom left
// and y up, as the camera's screen-to-world conversion expects. Several
// fingers may be down at once, each with its own pointer number: a finger
// takes the lowest number that no other finger holds, so a lone finger (or
// the mouse, used while no finger is down) is always pointer 0.
struct PointerEvent {
  PointerPhase phase = PointerPhase::down;
  Vec2 position;
  bool touch = false;  // a finger on a touch screen, not the mouse
  int pointer = 0;     // which finger (see above); 0 for the mouse
};

// One call that fed the input this frame, as a recording keeps it. `driven`
// marks what an input driver (the autopilot) added after the player's own.
struct InputEvent {
  enum class Kind { press, release, pointer, release_all, lose_focus };
  Kind kind = Kind::press;
  Key key = Key::None;    // press, release
  PointerEvent pointer;   // pointer
  bool driven = false;
};

class Input {
 public:
  bool GetKey(Key key) const { return held_[Index(key)]; }
  bool GetKeyDown(Key key) const { return down_[Index(key)]; }
  bool GetKeyUp(Key key) const { return up_[Index(key)]; }
  // Pointer 0's state; the events list every pointer's.
  bool pointer_held() const { return pointer_held_; }
  Vec2 pointer_position() const { return pointer_position_; }
  const std::vector<PointerEvent>& pointer_events() const { return events_; }

  // Backend side: start a frame, then report what happened since the last one.
  void BeginFrame();
  void Press(Key key);
  void Release(Key key);
  void Pointer(PointerPhase phase, Vec2 screen_position, bool touch = false, int pointer = 0);
  void ReleaseAll();
  // Feeds one recorded event back in, as the call that made it did.
  void Apply(const InputEvent& event);
  // Everything fed in since BeginFrame, in order.
  const std::vector<InputEvent>& frame_events() const { return fed_; }
  // What is fed from here on this frame comes from an input driver (the
  // autopilot), not from the player.
  void BeginDriven() { driving_ = true; }
  // The player (not a driver) pressed a key or put a finger or the mouse
  // button down this frame.
  bool player_acted() const { return player_acted_; }
  // Takes this frame's key presses, releases and pointer events away from the
  // game (a full-screen system overlay answered them). Held keys stay held.
  void Swallow();
  // The window lost the focus or the app went to the background this frame
  // (the game opens its pause menu).
  void LoseFocus();
  bool focus_lost() const { return focus_lost_; }

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::bitset<kKeys> held_;
  std::bitset<kKeys> down_;
  bool focus_lost_ = false;
  std::bitset<kKeys> up_;
  bool pointer_held_ = false;
  Vec2 pointer_position_;
  std::vector<PointerEvent> events_;
  std::vector<InputEvent> fed_;
  bool driving_ = false;
  bool player_acted_ = false;
};

}  // namespace kestrin
