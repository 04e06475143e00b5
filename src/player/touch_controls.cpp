#include "player/touch_controls.h"

#include "platform/core/world.h"

namespace kestrin {

void TouchControls::Update() {
  if (shown) return;
  for (const PointerEvent& e : world().input().pointer_events()) {
    if (e.touch) {
      Show();
      return;
    }
  }
}

void TouchControls::Show() {
  shown = true;
  for (const Ref<GameObject>& object : controls) {
    if (GameObject* o = object.get()) o->SetActive(true);
  }
}

}  // namespace kestrin
