/*
 * Reads animator states and parameter maps from content values, writes them back, and plays the
 * states on a sprite renderer. Compile checks a value once, throwing FieldError on bad input, and
 * returns a setter that copies the result into an instance; Dump writes the same keys back. At run
 * time Update advances the state clock, then Evaluate picks a state through Holds and shows the
 * frame due at that time.
 */
#include "platform/core/numbers.h"
#include "platform/draw/animator.h"

#include <charconv>
#include <cmath>

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// Strips spaces only, at both ends; text that is all spaces comes back empty.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Splits a condition into parameter, test and threshold: "Speed > 0.5" gives "Speed", greater,
// 0.5, and "!IsAiming" gives "IsAiming", is_false. The trimmed text is also kept in `when`, which
// Dump writes out.
void ParseCondition(const std::string& text, AnimatorState& s) {
  const std::string when = Trim(text);
  s.when = when;
  if (when.empty()) throw FieldError("\"when\": expected a parameter name");
  for (char op : {'>', '<'}) {
    const auto at = when.find(op);
    if (at == std::string::npos) continue;
    s.parameter = Trim(when.substr(0, at));
    const std::string number = Trim(when.substr(at + 1));
    // The number must use up all the text after the sign, so "Speed > 0.5x" is refused rather than
    // read as 0.5.
    auto [p, ec] = ReadNumber(number.data(), number.data() + number.size(), s.threshold);
    if (s.parameter.empty() || ec != std::errc() || p != number.data() + number.size()) {
      throw FieldError("\"when\": expected \"Name " + std::string(1, op) + " number\", not \"" + when + "\"");
    }
    s.test = op == '>' ? AnimatorState::Test::greater : AnimatorState::Test::less;
    return;
  }
  if (when[0] == '!') {
    s.parameter = Trim(when.substr(1));
    s.test = AnimatorState::Test::is_false;
  } else {
    s.parameter = when;
    s.test = AnimatorState::Test::is_true;
  }
  // Catches a lone "!" (nothing left after it) and names with a space inside.
  if (s.parameter.empty() || s.parameter.find(' ') != std::string::npos) {
    throw FieldError("\"when\": expected \"Name\", \"!Name\", \"Name > x\" or \"Name < x\", not \"" + when +
                     "\"");
  }
}

}  // namespace

Setter<AnimatorState> FieldCodec<AnimatorState>::Compile(ValueView v, CompileContext& c) {
  if (!v.is_object()) throw FieldError("expected " + Expected());
  AnimatorState s;
  for (const auto& [key, value] : v.members()) {
    if (key == "name") {
      if (!value.is_string()) throw FieldError("\"name\": expected a string");
      s.name = value.get_string();
    } else if (key == "frames") {
      if (!value.is_array() || value.size() == 0)
        throw FieldError("\"frames\": expected a list of sprite names");
      for (std::size_t i = 0; i < value.size(); ++i) {
        const ValueView f = value[i];
        if (!f.is_string()) throw FieldError("\"frames\": expected a list of sprite names");
        // States keep bare pointers to sprites, so the sprites must outlive them.
        const Sprite* sprite = c.content.FindSprite(f.get_string());
        if (!sprite) throw FieldError("\"frames\": no sprite named \"" + f.get_string() + "\"");
        s.frames.push_back(sprite);
      }
    } else if (key == "fps") {
      // Evaluate relies on this: a negative rate would give a negative frame index.
      if (!value.is_number() || value.get_float() <= 0.0f)
        throw FieldError("\"fps\": expected a number above 0");
      s.fps = value.get_float();
    } else if (key == "loop") {
      if (!value.is_boolean()) throw FieldError("\"loop\": expected true or false");
      s.loop = value.get_bool();
    } else if (key == "when") {
      if (!value.is_string()) throw FieldError("\"when\": expected a condition such as \"IsAiming\"");
      ParseCondition(value.get_string(), s);
    } else {
      throw FieldError("unknown state key \"" + key + "\" (expected name, frames, fps, loop, when)");
    }
  }
  // Also catches a state that never had the key. Evaluate divides by the frame count, so it must
  // not be zero.
  if (s.frames.empty()) throw FieldError("state \"" + s.name + "\" has no \"frames\"");
  // Captured by value, as the setter runs after `s` is gone.
  return [s](AnimatorState& f, InstanceContext&) { f = s; };
}

void FieldCodec<AnimatorState>::Dump(const AnimatorState& s, ValueWriter out) {
  out.object();
  out.member("name").string(s.name);
  ValueWriter frames = out.member("frames");
  frames.list();
  for (const Sprite* f : s.frames) FieldCodec<const Sprite*>::Dump(f, frames.append());
  out.member("fps").number(s.fps);
  out.member("loop").boolean(s.loop);
  // Left out when empty, since Compile refuses an empty condition.
  if (!s.when.empty()) out.member("when").string(s.when);
}

Setter<std::map<std::string, bool>> FieldCodec<std::map<std::string, bool>>::Compile(ValueView v,
                                                                                     CompileContext&) {
  if (!v.is_object()) throw FieldError("expected " + Expected());
  std::map<std::string, bool> m;
  for (const auto& [key, value] : v.members()) {
    if (!value.is_boolean()) throw FieldError("\"" + key + "\": expected true or false");
    m[key] = value.get_bool();
  }
  // Replaces the whole map: entries the instance already had are not merged in.
  return [m](std::map<std::string, bool>& f, InstanceContext&) { f = m; };
}

void FieldCodec<std::map<std::string, bool>>::Dump(const std::map<std::string, bool>& m, ValueWriter out) {
  out.object();
  for (const auto& [k, v] : m) out.member(k).boolean(v);
}

Setter<std::map<std::string, float>> FieldCodec<std::map<std::string, float>>::Compile(ValueView v,
                                                                                       CompileContext&) {
  if (!v.is_object()) throw FieldError("expected " + Expected());
  std::map<std::string, float> m;
  for (const auto& [key, value] : v.members()) {
    if (!value.is_number()) throw FieldError("\"" + key + "\": expected a number");
    m[key] = value.get_float();
  }
  return [m](std::map<std::string, float>& f, InstanceContext&) { f = m; };
}

void FieldCodec<std::map<std::string, float>>::Dump(const std::map<std::string, float>& m, ValueWriter out) {
  out.object();
  for (const auto& [k, v] : m) out.member(k).number(v);
}

bool Animator::Holds(const AnimatorState& s) const {
  switch (s.test) {
    case AnimatorState::Test::always:
      return true;
    case AnimatorState::Test::is_true:
      return GetBool(s.parameter);
    case AnimatorState::Test::is_false:
      return !GetBool(s.parameter);
    case AnimatorState::Test::greater:
      // Strict, as is the test below: a value equal to the threshold satisfies neither.
      return GetFloat(s.parameter) > s.threshold;
    case AnimatorState::Test::less:
      return GetFloat(s.parameter) < s.threshold;
  }
  return false;
}

SpriteRenderer* Animator::Target() const {
  // Its own renderer first, then the first below it, hidden ones included.
  return target_.FirstInTree(game_object());
}

// The first state that holds wins, so the order of `states` is their priority. The clock restarts
// only when the choice changes.
void Animator::Evaluate() {
  int chosen = -1;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (Holds(states[i])) {
      chosen = static_cast<int>(i);
      break;
    }
  }
  if (chosen != current_) {
    current_ = chosen;
    state_time_ = 0.0;
  }
  // With no state chosen, the renderer keeps its last sprite.
  if (current_ < 0) return;
  const AnimatorState& s = states[current_];
  const auto count = static_cast<long long>(s.frames.size());
  // The small addition keeps rounding from delaying a frame: 2.9999999999 counts as 3, not 2.
  auto index = static_cast<long long>(std::floor(state_time_ * s.fps + 1e-9));
  // With 4 frames, index 5 shows frame 1 when looping and stays on frame 3 otherwise.
  index = s.loop ? index % count : std::min(index, count - 1);
  if (SpriteRenderer* r = Target()) r->sprite = s.frames[static_cast<std::size_t>(index)];
}

// Shows the right sprite at once, without advancing the clock. If the same state still holds, it
// resumes where it stopped.
void Animator::OnEnable() {
  if (!states.empty()) Evaluate();
}

void Animator::Update() {
  if (states.empty()) return;
  // Scaled time, so a time scale of 0 freezes the frames while conditions are still tested. Adding
  // before Evaluate lets a newly entered state begin at exactly 0.
  state_time_ += world().delta_time();
  Evaluate();
}

}  // namespace kestrin
