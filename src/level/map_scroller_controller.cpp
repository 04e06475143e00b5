#include "level/map_scroller_controller.h"

#include "platform/core/world.h"

namespace kestrin {

void MapScrollerController::Update() {
  GameObject& piece = game_object();
  // Nothing is rotated, so the step along its own y axis is a world step,
  // whatever scale its parent has.
  piece.set_position(piece.position() + Vec3{0.0f, scrollSpeed, 0.0f});
  const double y = piece.position().y;
  if (y < kRemovalHeight || (scrollSpeed > 0.0f && y > kRisingRemovalHeight)) world().Destroy(&piece);
}

}  // namespace kestrin
