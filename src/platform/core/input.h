#pragma once
// Keyboard, pointer and game controller state for one logic frame. The
// backend (or an input script) feeds events in at step 0 of the frame;
// components read "held" and "went down this frame".
#include <array>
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
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Escape,
  Return,
  Space,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Count
};

std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

// Game controller buttons and axes, named after SDL's game controller
// layout (an Xbox-style pad: A at the bottom of the four face buttons, B on
// the right; Back is the View / Select / Share button).
enum class PadButton : int {
  None,
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};
// Stick axes run from -1 to 1 with y up (pushed away from the player is
// +1); triggers from 0 (released) to 1.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::string_view PadAxisName(PadAxis axis);
std::optional<PadAxis> PadAxisFromName(std::string_view name);

// Where a pad steers: the d-pad, or the left stick pushed out of its dead
// zone, in eight directions (each 45 degrees wide, so a stick held a little
// off an axis still moves straight along it).
struct PadSteering {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool any() const { return up || down || left || right; }
  bool operator==(const PadSteering&) const = default;
};

// Pads are numbered from 0 in the order they were connected; a pad takes the
// lowest number that no other connected pad holds, so the first pad is
// always pad 0 (the first player's) and a second one pad 1 (the second
// player's), and a pad plugged back in gets its old number again.
inline constexpr int kMaxPads = 4;
inline constexpr int kAnyPad = -1;  // "any connected pad", for menus
// The left stick's radius, as a fraction of its full throw, inside which it
// counts as centred (worn sticks rest a little off centre).
inline constexpr float kStickDeadZone = 0.25f;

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
  enum class Kind {
    press,
    release,
    pointer,
    release_all,
    lose_focus,
    pad_added,
    pad_removed,
    pad_button,
    pad_axis
  };
  Kind kind = Kind::press;
  Key key = Key::None;   // press, release
  PointerEvent pointer;  // pointer
  int pad = 0;           // the pad events
  PadButton button = PadButton::None;
  bool button_down = false;
  PadAxis axis = PadAxis::LeftX;
  float value = 0.0f;
  bool driven = false;
};

class Input {
 public:
  bool GetKey(Key key) const { return held_[Index(key)]; }
  bool GetKeyDown(Key key) const { return down_[Index(key)]; }
  // Pointer 0's state; the events list every pointer's.
  bool pointer_held() const { return pointer_held_; }
  Vec2 pointer_position() const { return pointer_position_; }
  const std::vector<PointerEvent>& pointer_events() const { return events_; }

  // Game controllers; `pad` is 0 to kMaxPads - 1, or kAnyPad for any pad.
  bool pad_connected(int pad) const;
  bool GetPadButton(int pad, PadButton button) const;
  bool GetPadButtonDown(int pad, PadButton button) const;
  float GetPadAxis(int pad, PadAxis axis) const;
  // The directions the pad steers in now (d-pad or left stick).
  PadSteering PadSteer(int pad) const;
  // The directions it started to steer in this frame: one menu step per push
  // of the stick or the d-pad.
  PadSteering PadSteerDown(int pad) const;

  // Backend side: start a frame, then report what happened since the last one.
  void BeginFrame();
  void Press(Key key);
  void Release(Key key);
  void Pointer(PointerPhase phase, Vec2 screen_position, bool touch = false, int pointer = 0);
  // A pad was connected or disconnected. A disconnected pad lets go of its
  // buttons and centres its sticks, so nothing it held keeps acting.
  void PadAdded(int pad);
  void PadRemoved(int pad);
  void PadButtonEvent(int pad, PadButton button, bool down);
  // `value` is clamped to the axis' range.
  void PadAxisEvent(int pad, PadAxis axis, float value);
  // Lets go of every key and pad button and centres the sticks (the window
  // lost the focus; their releases will not come).
  void ReleaseAll();
  // Feeds one recorded event back in, as the call that made it did.
  void Apply(const InputEvent& event);
  // Everything fed in since BeginFrame, in order.
  const std::vector<InputEvent>& frame_events() const { return fed_; }
  // What is fed from here on this frame comes from an input driver (the
  // autopilot), not from the player.
  void BeginDriven() { driving_ = true; }
  // The player (not a driver) pressed a key or a pad button or put a finger
  // or the mouse button down this frame.
  bool player_acted() const { return player_acted_; }
  // What the player (not a driver) used last of the keyboard and the touch
  // screen; the mouse and the pads count as neither. The screens show their
  // key hints only after keys.
  enum class LastUsed { none, keys, touch };
  LastUsed last_used() const { return last_used_; }
  // Takes this frame's key presses, releases and pointer events away from the
  // game (a full-screen system overlay answered them). Held keys stay held.
  void Swallow();
  // The window lost the focus or the app went to the background this frame
  // (the game opens its pause menu).
  void LoseFocus();
  bool focus_lost() const { return focus_lost_; }

 private:
  struct Pad {
    static constexpr std::size_t kButtons = static_cast<std::size_t>(PadButton::Count);
    bool connected = false;
    std::bitset<kButtons> held;
    std::bitset<kButtons> down;
    std::bitset<kButtons> up;
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes{};
    PadSteering steering_before;  // at the start of the frame
    void Release();
  };
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  static bool ValidPad(int pad) { return pad >= 0 && pad < kMaxPads; }
  PadSteering SteeringOf(const Pad& pad) const;
  // Notes a call for frame_events(); the caller fills in its arguments.
  InputEvent& Record(InputEvent::Kind kind);
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::bitset<kKeys> held_;
  std::bitset<kKeys> down_;
  bool focus_lost_ = false;
  bool pointer_held_ = false;
  Vec2 pointer_position_;
  std::vector<PointerEvent> events_;
  std::array<Pad, kMaxPads> pads_;
  std::vector<InputEvent> fed_;
  bool driving_ = false;
  bool player_acted_ = false;
  LastUsed last_used_ = LastUsed::none;
};

}  // namespace kestrin
