/*
 * Handles one axis per call, so a diagonal takes two calls, and clamps x on every call, even when
 * the direction matches nothing.
 */
#include "player/player_move_controller.h"

#include <algorithm>

#include "platform/core/world.h"

namespace kestrin {

void PlayerMoveController::Move(std::string direction) {
  const float step = speed * world().delta_time();
  Vec3 p = position();
  if (direction == "Left") {
    p.x -= step;
  } else if (direction == "Right") {
    p.x += step;
  }
  if (direction == "Up") {
    p.y += step;
  } else if (direction == "Down") {
    p.y -= step;
  }
  p.x = std::clamp(p.x, -kMaxX, kMaxX);
  set_position(p);
}

}  // namespace kestrin
