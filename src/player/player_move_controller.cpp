#include "player/player_move_controller.h"

#include <algorithm>

#include "platform/core/world.h"
#include "player/player_controller.h"

namespace kestrin {

void PlayerMoveController::Move(const std::string& direction) {
  const float step = speed * world().delta_time();
  const Vec3 from = position();
  Vec3 p = from;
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
  // On a craft, the lines the keys stop at keep it on screen; on any other
  // object only x is kept within [-5, 5].
  if (PlayerController* craft = GetComponent<PlayerController>()) {
    p = craft->KeptInPlay(from, p);
  } else {
    p.x = std::clamp(p.x, -kMaxX, kMaxX);
  }
  set_position(p);
}

}  // namespace kestrin
