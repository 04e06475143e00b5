#include "player/touch_controls.h"

#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/ui/ui_event_system.h"

namespace kestrin {

void TouchControls::Update() {
  // The setting is looked at every frame, so a change shows at once; it is
  // read again only when the store has changed.
  if (world().store().stamp() != settings_stamp_) {
    mode_ = Settings::Load(world().store()).touch_controls;
    settings_stamp_ = world().store().stamp();
  }
  const TouchControlsMode mode = mode_;
  if (mode == TouchControlsMode::never) {
    if (shown) Hide();
    return;
  }
  if (shown) return;
  if (mode == TouchControlsMode::always) {
    Show();
    return;
  }
  const auto& events = world().input().pointer_events();
  for (const PointerEvent& e : events) {
    if (!e.touch) continue;
    Show();
    // The touch that shows the controls acts on what it landed on: a
    // finger that went down where the knob or a button now is takes it,
    // not the drag area that was there a moment ago.
    for (const PointerEvent& press : events) {
      if (press.touch && press.phase == PointerPhase::down)
        UiEventSystem::Of(world()).Repress(world(), press.pointer);
    }
    return;
  }
}

void TouchControls::Hide() {
  shown = false;
  for (const Ref<GameObject>& object : controls) {
    if (GameObject* o = object.get()) o->SetActive(false);
  }
}

void TouchControls::Show() {
  shown = true;
  for (const Ref<GameObject>& object : controls) {
    if (GameObject* o = object.get()) o->SetActive(true);
  }
}

}  // namespace kestrin
