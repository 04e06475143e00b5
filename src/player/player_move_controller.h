#pragma once
// Moves the first player's craft for the on-screen joystick: `speed` world
// units per second along each axis named, scaled by frame time. On a craft
// it keeps it inside the lines the keys stop at (PlayerController::
// KeptInPlay), so the craft stays on screen; elsewhere it keeps x within
// [-5, 5]. It does not look at the craft's state or at the pause, so the
// joystick also steers a craft still entering play.
#include <string>

#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class PlayerMoveController : public Component {
 public:
  static constexpr float kMaxX = 5.0f;

  float speed = 0.0f;

  // One frame of movement towards "Left", "Right", "Up" or "Down".
  void Move(const std::string& direction);

  static void Bind(Binding<PlayerMoveController>& b) {
    b.Field("speed", &PlayerMoveController::speed);
    b.Operation("Move", &PlayerMoveController::Move);
  }
};

}  // namespace kestrin
