#include "level/map_scroller_controller.h"

#include "platform/core/world.h"

namespace kestrin {

void MapScrollerController::Update() {
  GameObject& piece = game_object();
  // Nothing is rotated, so the step along its own y axis is a world step,
  // whatever scale its parent has.
  piece.set_position(piece.position() + Vec3{0.0f, scrollSpeed, 0.0f});
  if (static_cast<double>(piece.position().y) < kRemovalHeight) world().Destroy(&piece);
}

}  // namespace kestrin
