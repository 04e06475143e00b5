#pragma once
// Pointer events for components on user-interface objects. A component that
// wants them also derives from PointerHandler; the pointer goes down on the
// top-most UiRect under it, and the event goes to the handlers on that
// object (or, if it has none, on its nearest ancestor that has some). Drags
// and the release go to the same object, wherever the pointer is then; a
// release over the same object is also a click.
#include "platform/core/math.h"

namespace kestrin {

class Camera;

struct PointerEventData {
  Vec2 position;                         // screen pixels, origin bottom left
  Vec2 press_position;                   // where the pointer went down
  Vec2 delta;                            // moved since the previous event
  const Camera* press_camera = nullptr;  // the main camera when the press happened
  int pointer = 0;                       // which pointer (PointerEvent::pointer)
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace kestrin
