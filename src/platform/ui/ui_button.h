#pragma once
// An on-screen control: when its event happens on the object's UiRect (a
// click, the pointer going down, or the pointer coming up), it calls an
// operation that a component class declares in its bindings, on a target
// object of the scene:
//   "UiButton": {"event": "click", "target": "Selector",
//                "call": "PlayerSelector.StartGame"}
//   "UiButton 2": {"event": "pointer_down", "target": "Pad",
//                  "call": "PlayerMover.PushDownButton", "argument": "Up"}
// Without a target, the button's own object is the target. With a `key`,
// that key going down presses the button too (keyboard play of on-screen
// controls), and so does `pad_button` on any game controller, while the
// button is active and interactable and a tap on its centre would reach it:
// a button hidden with its menu, or covered by a panel, is not pressed by
// its key either. The class and operation are checked when the content
// loads.
#include <string>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"

namespace kestrin {

// "Class.Operation", resolved against the registry at load.
struct OperationCall {
  const ClassInfo* cls = nullptr;
  const OperationInfo* operation = nullptr;
};

// Any content value handed to the operation as its argument (null: none).
struct CallArgument {
  StoredValue value;
};

template <>
struct FieldCodec<OperationCall> {
  static std::string Expected() { return "\"Class.Operation\" naming a bound operation"; }
  static Setter<OperationCall> Compile(ValueView v, CompileContext& c);
  static void Dump(const OperationCall& f, ValueWriter out);
};

template <>
struct FieldCodec<CallArgument> {
  static std::string Expected() { return "any value"; }
  static Setter<CallArgument> Compile(ValueView v, CompileContext&) {
    const StoredValue value(v);
    return [value](CallArgument& f, InstanceContext&) { f.value = value; };
  }
  static void Dump(const CallArgument& f, ValueWriter out) { out.copy(f.value); }
};

class UiButton : public Component, public PointerHandler {
 public:
  enum class Event { click, pointer_down, pointer_up };
  Event event = Event::click;
  Ref<GameObject> target;
  OperationCall call;
  CallArgument argument;
  bool interactable = true;
  Key key = Key::None;
  PadButton pad_button = PadButton::None;

  // Calls the operation now (as the event does).
  void Fire();

  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;

  template <class B>
  static void Bind(B& b) {
    b.Enum("event", &UiButton::event, {"click", "pointer_down", "pointer_up"});
    b.Field("target", &UiButton::target);
    b.Field("call", &UiButton::call);
    b.Field("argument", &UiButton::argument);
    b.Field("interactable", &UiButton::interactable);
    b.Field("key", &UiButton::key);
    b.Field("pad_button", &UiButton::pad_button);
  }

 protected:
  void Update() override;

 private:
  // A tap on the centre of the button's rectangle would reach it (true
  // without a rectangle).
  bool Uncovered() const;
};

}  // namespace kestrin
