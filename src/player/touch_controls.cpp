/*
 * Compares the setting with the shown flag each frame and calls Show or Hide only when they
 * disagree.
 */
#include "player/touch_controls.h"

#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace kestrin {

void TouchControls::Update() {
  // The setting is read every frame, so a change shows at once.
  const TouchControlsMode mode = Settings::Load(world().store()).touch_controls;
  if (mode == TouchControlsMode::never) {
    if (shown) Hide();
    return;
  }
  // Controls already shown stay so in both other modes; only "never" takes them away.
  if (shown) return;
  if (mode == TouchControlsMode::always) {
    Show();
    return;
  }
  // In the remaining mode a touch is needed; mouse events are passed over.
  for (const PointerEvent& e : world().input().pointer_events()) {
    if (e.touch) {
      Show();
      return;
    }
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
