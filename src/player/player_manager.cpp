#include "player/player_manager.h"

#include <algorithm>

#include "platform/ui/camera.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "player/player_controller.h"

namespace kestrin {

Vec3 PlayerManager::WorldPoint(Vec2 screen) const {
  const Camera* camera = Camera::Main(world());
  if (!camera) return {screen.x, screen.y, kDepth};
  return camera->ScreenToWorldPoint({screen.x, screen.y, kDepth});
}

void PlayerManager::OnPointerDown(const PointerEventData& event) {
  if (dragging_) return;  // another finger holds the drag
  pointer_ = event.pointer;
  pointer_at_ = event.position;
  initMousePos = WorldPoint(event.position);
  Log::Write("mouse Down : (" + FormatFloat(initMousePos.x) + ", " + FormatFloat(initMousePos.y) + ", " +
             FormatFloat(initMousePos.z) + ")");
  dragging_ = true;
  found_ = (_dragon || dragon_name.empty()) ? nullptr : world().Find(dragon_name);
}

void PlayerManager::OnDrag(const PointerEventData& event) {
  if (dragging_ && event.pointer == pointer_) pointer_at_ = event.position;
}

void PlayerManager::OnPointerUp(const PointerEventData& event) {
  if (!dragging_ || event.pointer != pointer_) return;
  // The release may come in the same frame as the last move: take that
  // move before the drag ends.
  DragTo(event.position);
  dragging_ = false;
}

void PlayerManager::Update() {
  if (dragging_) DragTo(pointer_at_);
}

void PlayerManager::DragTo(Vec2 screen) {
  const Vec3 w = WorldPoint(screen);
  const Vec3 delta = w - initMousePos;
  initMousePos = w;
  // A finger held through a death takes up the next craft as soon as it is
  // there: the named object is looked up again while it is missing.
  if (!_dragon && !found_ && !dragon_name.empty()) found_ = world().Find(dragon_name);
  GameObject* target = _dragon ? _dragon.get() : found_.get();
  if (!target) return;
  const Vec3 p = target->position();
  const Vec3 want = p + Vec3{delta.x, delta.y, 0.0f};
  // A craft stays inside the lines its keys stop at, so it stays on screen;
  // any other object within x [-5, 5] and y [-8, 8].
  if (PlayerController* craft = target->GetComponent<PlayerController>()) {
    target->set_position(craft->KeptInPlay(p, want));
  } else {
    target->set_position({std::clamp(want.x, -kMaxX, kMaxX), std::clamp(want.y, -kMaxY, kMaxY), p.z});
  }
}

}  // namespace kestrin
