#include "level/map_scroller_controller.h"

#include "platform/world.h"

namespace kestrin {

void MapScrollerController::Update() {
  GameObject& piece = game_object();
  piece.set_local_position(piece.local_position() + Vec3{0.0f, scrollSpeed, 0.0f});
  if (static_cast<double>(piece.position().y) < kRemovalHeight) world().Destroy(&piece);
}

}  // namespace kestrin
