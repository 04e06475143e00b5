/*
 * Turns the events fed in during a frame into the key, pointer and pad state that the game
 * queries. BeginFrame must come first, as it drops the previous frame's presses and events; the
 * feeding calls then each note themselves in fed_ and update the state. Held state carries over
 * from frame to frame, while "went down" lasts for one. Since fed_ keeps the accepted calls in
 * order, handing them to Apply later drives the same methods again. Calls made after BeginDriven
 * are marked as driven and do not count as the player's.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrin {
namespace {

// A name's position is its enumerator's value, so the order must match Key exactly. A key added to
// the enum without a name here would still compile and shift or blank the names from there on.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "None",      "A",         "B",          "C",           "D",
    "E",         "F",         "G",          "H",           "I",
    "J",         "K",         "L",          "M",           "N",
    "O",         "P",         "Q",          "R",           "S",
    "T",         "U",         "V",          "W",           "X",
    "Y",         "Z",         "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",    "Alpha9",    "LeftArrow",  "RightArrow",  "UpArrow",
    "DownArrow", "Escape",    "Return",     "Space",       "Tab",
    "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",
};

constexpr std::array<std::string_view, static_cast<std::size_t>(PadButton::Count)> kPadButtonNames = {
    "None",
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DPadUp",
    "DPadDown",
    "DPadLeft",
    "DPadRight",
};

constexpr std::array<std::string_view, static_cast<std::size_t>(PadAxis::Count)> kPadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

// sin(22.5 degrees): a stick component counts when it is at least this
// share of the stick's length, which splits the circle into eight equal
// sectors.
constexpr float kSectorShare = 0.38268343f;

// Finds the exact, case-sensitive name and returns its index as the enumerator. "None" is a name
// like the others and gives the None value; an unknown name gives nullopt.
template <typename E, std::size_t N>
std::optional<E> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view PadButtonName(PadButton button) { return kPadButtonNames[static_cast<std::size_t>(button)]; }
std::optional<PadButton> PadButtonFromName(std::string_view name) {
  return FromName<PadButton>(kPadButtonNames, name);
}
std::string_view PadAxisName(PadAxis axis) { return kPadAxisNames[static_cast<std::size_t>(axis)]; }
std::optional<PadAxis> PadAxisFromName(std::string_view name) {
  return FromName<PadAxis>(kPadAxisNames, name);
}

std::string_view KeyName(Key key) { return kNames[static_cast<std::size_t>(key)]; }

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

void Input::BeginFrame() {
  // Must run before the new frame's events arrive: it also saves each pad's present steering as
  // the state that PadSteerDown compares with.
  Swallow();  // last frame's presses, releases and events are gone
  focus_lost_ = false;
  fed_.clear();
  driving_ = false;
}

// Leaves held keys, held buttons and fed_ alone, so a swallowed frame still lists all its events
// in frame_events().
void Input::Swallow() {
  down_.reset();
  events_.clear();
  for (Pad& pad : pads_) {
    pad.down.reset();
    pad.up.reset();
    // With before equal to now, PadSteerDown reports nothing until the steering changes again.
    pad.steering_before = SteeringOf(pad);  // no steps this frame either
  }
  player_acted_ = false;
}

// The reference points into fed_ and is good only until the next Record, so callers fill it in at
// once.
InputEvent& Input::Record(InputEvent::Kind kind) {
  InputEvent& event = fed_.emplace_back();
  event.kind = kind;
  event.driven = driving_;
  return event;
}

void Input::Press(Key key) {
  Record(InputEvent::Kind::press).key = key;
  if (!driving_) {
    player_acted_ = true;
    last_used_ = LastUsed::keys;
  }
  // A repeated press of a key already held is not a new "down". A press and release within one
  // frame leave held_ false but down_ true, so a quick tap is still seen.
  if (!held_[Index(key)]) down_[Index(key)] = true;
  held_[Index(key)] = true;
}

void Input::Release(Key key) {
  Record(InputEvent::Kind::release).key = key;
  held_[Index(key)] = false;
}

void Input::Pointer(PointerPhase phase, Vec2 screen_position, bool touch, int pointer) {
  const PointerEvent event{phase, screen_position, touch, pointer};
  Record(InputEvent::Kind::pointer).pointer = event;
  if (!driving_ && phase == PointerPhase::down) {
    player_acted_ = true;
    // A mouse click counts as the player acting but leaves last_used_ as it was.
    if (touch) last_used_ = LastUsed::touch;
  }
  // Other fingers reach the game through events_ only; they never move the single pointer position
  // or change its held flag.
  if (pointer == 0) {
    pointer_position_ = screen_position;
    if (phase == PointerPhase::down) pointer_held_ = true;
    if (phase == PointerPhase::up) pointer_held_ = false;
  }
  events_.push_back(event);
}

void Input::ReleaseAll() {
  Record(InputEvent::Kind::release_all);
  // Presses already noted in down_ stay visible for the rest of this frame.
  held_.reset();
  for (Pad& pad : pads_) pad.Release();
}

// --- Game controllers ---------------------------------------------------------

void Input::Pad::Release() {
  up |= held;
  held.reset();
  axes.fill(0.0f);
}

bool Input::pad_connected(int pad) const {
  if (pad == kAnyPad)
    return std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.connected; });
  return ValidPad(pad) && pads_[static_cast<std::size_t>(pad)].connected;
}

bool Input::GetPadButton(int pad, PadButton button) const {
  const auto b = static_cast<std::size_t>(button);
  if (pad == kAnyPad) return std::any_of(pads_.begin(), pads_.end(), [b](const Pad& p) { return p.held[b]; });
  // Needs no check for connected, because PadRemoved clears the held buttons.
  return ValidPad(pad) && pads_[static_cast<std::size_t>(pad)].held[b];
}

bool Input::GetPadButtonDown(int pad, PadButton button) const {
  const auto b = static_cast<std::size_t>(button);
  if (pad == kAnyPad) return std::any_of(pads_.begin(), pads_.end(), [b](const Pad& p) { return p.down[b]; });
  return ValidPad(pad) && pads_[static_cast<std::size_t>(pad)].down[b];
}

float Input::GetPadAxis(int pad, PadAxis axis) const {
  // Sticks have no combined reading: kAnyPad is -1, fails ValidPad and gives 0 like any number out
  // of range.
  if (!ValidPad(pad)) return 0.0f;
  return pads_[static_cast<std::size_t>(pad)].axes[static_cast<std::size_t>(axis)];
}

// Merges the d-pad with the left stick, so either can hold a direction. Opposite directions can
// both be true when the two disagree.
PadSteering Input::SteeringOf(const Pad& pad) const {
  auto held = [&](PadButton b) { return pad.held[static_cast<std::size_t>(b)]; };
  PadSteering s{held(PadButton::DPadUp), held(PadButton::DPadDown), held(PadButton::DPadLeft),
                held(PadButton::DPadRight)};
  const float x = pad.axes[static_cast<std::size_t>(PadAxis::LeftX)];
  const float y = pad.axes[static_cast<std::size_t>(PadAxis::LeftY)];
  const float length = std::sqrt(x * x + y * y);
  if (length > kStickDeadZone) {
    // The threshold grows with the push, so only the angle decides. At x 0.8, y 0.3 the length is
    // about 0.85 and the share about 0.33: x passes and y does not, giving right alone. At 0.6,
    // 0.6 both pass, giving up and right.
    const float share = length * kSectorShare;
    s.right = s.right || x > share;
    s.left = s.left || x < -share;
    s.up = s.up || y > share;
    s.down = s.down || y < -share;
  }
  return s;
}

namespace {

// Any pad's steering: each direction held on one pad or another.
template <typename SteerOfPad>
PadSteering OverAllPads(SteerOfPad steer) {
  PadSteering all;
  for (int p = 0; p < kMaxPads; ++p) {
    const PadSteering s = steer(p);
    all = {all.up || s.up, all.down || s.down, all.left || s.left, all.right || s.right};
  }
  return all;
}

}  // namespace

PadSteering Input::PadSteer(int pad) const {
  if (pad == kAnyPad) return OverAllPads([this](int p) { return PadSteer(p); });
  return ValidPad(pad) ? SteeringOf(pads_[static_cast<std::size_t>(pad)]) : PadSteering{};
}

PadSteering Input::PadSteerDown(int pad) const {
  // Each pad is compared with its own past before merging, so a push on one pad counts even while
  // another already holds that direction.
  if (pad == kAnyPad) return OverAllPads([this](int p) { return PadSteerDown(p); });
  if (!ValidPad(pad)) return {};
  const Pad& p = pads_[static_cast<std::size_t>(pad)];
  // Compares the steering now with that at the start of the frame. Rolling the stick from right to
  // up-right therefore steps up only, and a push that is already back to centre gives no step.
  const PadSteering now = SteeringOf(p);
  const PadSteering& before = p.steering_before;
  return {now.up && !before.up, now.down && !before.down, now.left && !before.left,
          now.right && !before.right};
}

void Input::PadAdded(int pad) {
  if (!ValidPad(pad)) return;
  Record(InputEvent::Kind::pad_added).pad = pad;
  pads_[static_cast<std::size_t>(pad)].connected = true;
}

void Input::PadRemoved(int pad) {
  if (!ValidPad(pad)) return;
  Record(InputEvent::Kind::pad_removed).pad = pad;
  Pad& p = pads_[static_cast<std::size_t>(pad)];
  // Clears the buttons and axes as well as the flag, since the queries for them do not look at
  // connected.
  p.Release();
  p.connected = false;
}

void Input::PadButtonEvent(int pad, PadButton button, bool down) {
  // Refused before Record, so a bad event is neither replayed later nor used as an index; Count
  // would lie past the end of the bitsets.
  if (!ValidPad(pad) || button == PadButton::None || button == PadButton::Count) return;
  InputEvent& e = Record(InputEvent::Kind::pad_button);
  e.pad = pad;
  e.button = button;
  e.button_down = down;
  if (down && !driving_) player_acted_ = true;
  Pad& p = pads_[static_cast<std::size_t>(pad)];
  p.connected = true;  // only a connected pad sends events
  const auto b = static_cast<std::size_t>(button);
  // Compares with held before it is overwritten below, so a repeated down event does not count as
  // a second press.
  if (down && !p.held[b]) p.down[b] = true;
  if (!down && p.held[b]) p.up[b] = true;
  p.held[b] = down;
}

void Input::PadAxisEvent(int pad, PadAxis axis, float value) {
  // A NaN would pass through the clamp unchanged and spoil the steering, so values that are not
  // finite are dropped here.
  if (!ValidPad(pad) || axis == PadAxis::Count || !std::isfinite(value)) return;
  InputEvent& e = Record(InputEvent::Kind::pad_axis);
  e.pad = pad;
  e.axis = axis;
  e.value = value;
  Pad& p = pads_[static_cast<std::size_t>(pad)];
  p.connected = true;
  const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
  // A stick value of -1.2 becomes -1, and a trigger value of -0.1 becomes 0. The event keeps the
  // raw value, which is clamped the same way when applied again.
  p.axes[static_cast<std::size_t>(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::LoseFocus() {
  Record(InputEvent::Kind::lose_focus);
  // Only raises the flag, which stays up until the next BeginFrame; letting go of held keys is
  // left to ReleaseAll.
  focus_lost_ = true;
}

// Goes through the ordinary feeding calls, so the event is recorded again in this frame's fed_.
// Its own driven mark is not read: the new record takes driving_, so BeginDriven has to be called
// before driven events are applied.
void Input::Apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::press:
      Press(event.key);
      break;
    case InputEvent::Kind::release:
      Release(event.key);
      break;
    case InputEvent::Kind::pointer:
      Pointer(event.pointer.phase, event.pointer.position, event.pointer.touch, event.pointer.pointer);
      break;
    case InputEvent::Kind::release_all:
      ReleaseAll();
      break;
    case InputEvent::Kind::lose_focus:
      LoseFocus();
      break;
    case InputEvent::Kind::pad_added:
      PadAdded(event.pad);
      break;
    case InputEvent::Kind::pad_removed:
      PadRemoved(event.pad);
      break;
    case InputEvent::Kind::pad_button:
      PadButtonEvent(event.pad, event.button, event.button_down);
      break;
    case InputEvent::Kind::pad_axis:
      PadAxisEvent(event.pad, event.axis, event.value);
      break;
  }
}

}  // namespace kestrin
