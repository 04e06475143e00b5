/*
 * Turns "Class.Operation" text into registry pointers as content is compiled, then calls that
 * operation when a button is triggered. Pointer events, keys and pad buttons all end in Fire,
 * which looks up the receiving component anew at each call; the callers differ only in the
 * conditions they check first. Fire itself does not look at interactable, so a direct call works
 * on a button that is not.
 */
#include "platform/ui/ui_button.h"

#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_rect.h"

namespace kestrin {

Setter<OperationCall> FieldCodec<OperationCall>::Compile(ValueView v, CompileContext& c) {
  if (!v.is_string()) throw FieldError("expected " + Expected());
  const std::string text = v.get_string();
  const auto dot = text.find('.');
  // Both sides of the dot must be present: ".StartGame" and "PlayerSelector." are refused. The
  // split is at the first dot, so "A.B.C" means class "A" and operation "B.C".
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
    throw FieldError("expected \"Class.Operation\", not \"" + text + "\"");
  }
  const std::string cls_name = text.substr(0, dot);
  const std::string op_name = text.substr(dot + 1);
  const ClassInfo* cls = c.registry.Find(cls_name);
  if (!cls) throw FieldError("no component class named \"" + cls_name + "\"");
  const OperationInfo* op = cls->FindOperation(op_name);
  if (!op) {
    std::string known;
    for (const auto& o : cls->operations) known += (known.empty() ? "" : ", ") + o.name;
    throw FieldError(cls_name + " has no operation \"" + op_name + "\"" +
                     (known.empty() ? std::string(" (it declares none)") : " (it has: " + known + ")"));
  }
  const OperationCall call{cls, op};
  // The setter copies two pointers into the registry's data, so the class and operation entries
  // must outlive every button set from it.
  return [call](OperationCall& f, InstanceContext&) { f = call; };
}

void FieldCodec<OperationCall>::Dump(const OperationCall& f, ValueWriter out) {
  if (!f.cls || !f.operation) {
    out.null();
  } else {
    out.string(f.cls->name + "." + f.operation->name);
  }
}

void UiButton::Fire() {
  if (!call.cls || !call.operation) return;
  GameObject* object = target ? target.get() : &game_object();
  const Content* content = world().content();
  Component* receiver = nullptr;
  if (content) {
    for (const auto& c : object->components()) {
      // The component's registered class must be exactly the named one, and the first match in
      // component order receives the call.
      if (content->registry().Of(*c) == call.cls) {
        receiver = c.get();
        break;
      }
    }
  }
  const std::string what = call.cls->name + "." + call.operation->name;
  if (!receiver) {
    Log::Write("UiButton on " + game_object().name() + ": " + object->name() + " has no " + call.cls->name +
               " for " + what);
    return;
  }
  // Only an argument of the wrong kind is caught and logged here; any other exception from the
  // operation passes on to the caller.
  try {
    call.operation->call(*receiver, argument.value);
  } catch (const ValueError&) {
    Log::Write("UiButton on " + game_object().name() + ": " + what + " cannot take the argument " +
               argument.value.text());
  }
}

void UiButton::Update() {
  if (!interactable) return;
  const Input& input = world().input();
  const bool pressed = (key != Key::None && input.GetKeyDown(key)) ||
                       (pad_button != PadButton::None && input.GetPadButtonDown(kAnyPad, pad_button));
  // The hit test runs only on the frame of a press. A key or pad press fires whatever pointer
  // event the button is set to.
  if (pressed && Uncovered()) Fire();
}

bool UiButton::Uncovered() const {
  const UiRect* rect = GetComponent<UiRect>();
  if (!rect) return true;
  const ScreenRect r = rect->screen_rect();
  const Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  // PressTarget climbs from the top-most rectangle to the nearest object with handlers, so a plain
  // label or image on a child of the button does not count as covering it.
  return UiEventSystem::PressTarget(world(), centre) == &game_object();
}

void UiButton::OnPointerDown(const PointerEventData&) {
  if (interactable && event == Event::pointer_down) Fire();
}

void UiButton::OnPointerUp(const PointerEventData&) {
  if (interactable && event == Event::pointer_up) Fire();
}

void UiButton::OnPointerClick(const PointerEventData&) {
  if (interactable && event == Event::click) Fire();
}

}  // namespace kestrin
