#pragma once
// Animator: named bool and float parameters that behaviours set, and
// content-defined states that pick the sprite frames shown by the sprite
// renderer on the same object (or, without one there, the first in its
// children):
//
//   "Animator": {
//     "floats": {"AimDelay": 0.4},
//     "states": [
//       {"name": "aim", "when": "BrumelIsAiming", "frames": ["brumel/1", "brumel/2"], "fps": 12},
//       {"name": "idle", "frames": ["brumel/0"]}
//     ]
//   }
//
// Each frame the first state whose condition holds is shown; a state
// without "when" always holds, so the default goes last. A condition is a
// bool parameter ("Flag"), its negation ("!Flag") or a float comparison
// ("Speed > 0.5", "Speed < 0.5"). Frames advance at "fps" (default 10) in
// game time and loop unless "loop" is false (then the last frame stays).
// Entering another state starts it from its first frame.
//
// Hooks: OnEnable shows the state that holds at once; Update adds the
// frame's game time and picks the state and frame again. A parameter set
// by a component that updates after the animator shows from the next frame.
#include <map>
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/component_lookup.h"

namespace kestrin {

class SpriteRenderer;

struct AnimatorState {
  enum class Test { always, is_true, is_false, greater, less };
  std::string name;
  std::vector<const Sprite*> frames;
  float fps = 10.0f;
  bool loop = true;
  Test test = Test::always;
  std::string parameter;
  float threshold = 0.0f;
  std::string when;  // as written, for --dump
};

template <>
struct FieldCodec<AnimatorState> {
  static std::string Expected() {
    return "a state {\"name\", \"frames\": [sprites], \"fps\", \"loop\", \"when\"}";
  }
  static Setter<AnimatorState> Compile(ValueView v, CompileContext& c);
  static void Dump(const AnimatorState& s, ValueWriter out);
};

template <>
struct FieldCodec<std::map<std::string, bool>> {
  static std::string Expected() { return "an object of names and true or false"; }
  static Setter<std::map<std::string, bool>> Compile(ValueView v, CompileContext&);
  static void Dump(const std::map<std::string, bool>& m, ValueWriter out);
};

template <>
struct FieldCodec<std::map<std::string, float>> {
  static std::string Expected() { return "an object of names and numbers"; }
  static Setter<std::map<std::string, float>> Compile(ValueView v, CompileContext&);
  static void Dump(const std::map<std::string, float>& m, ValueWriter out);
};

class Animator : public Component {
 public:
  std::vector<AnimatorState> states;

  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }

  // The state shown now (-1 before the first evaluation or without states).
  int current_state() const { return current_; }
  // Picks the state and frame for the parameters as they are, and shows it.
  void Evaluate();

  template <class B>
  static void Bind(B& b) {
    b.Field("bools", &Animator::bools_);
    b.Field("floats", &Animator::floats_);
    b.Field("states", &Animator::states);
    b.Computed("state", [](const Animator& a, ValueWriter out) {
      if (a.current_ >= 0) {
        out.string(a.states[a.current_].name);
      } else {
        out.null();
      }
    });
  }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool Holds(const AnimatorState& s) const;
  SpriteRenderer* Target() const;

  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  int current_ = -1;
  double state_time_ = 0.0;
  mutable ComponentLookup<SpriteRenderer> target_;  // Target(), searched again when the tree changes
};

}  // namespace kestrin
