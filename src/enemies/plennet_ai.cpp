/*
 * Moves an object by a constant vertical step and removes it once it has strayed out of view. Only
 * unpaused frames add to its age.
 */
#include "enemies/plennet_ai.h"

#include "enemies/ai_utility.h"
#include "platform/core/world.h"

namespace kestrin {

void PlennetAI::Bind(Binding<PlennetAI>& b) {
  b.State("ai_util", &PlennetAI::ai_util);
  b.State("existence_time", &PlennetAI::existence_time);
  b.Field("movement_speed", &PlennetAI::movement_speed);
}

void PlennetAI::OnCreate() {
  ai_util = GetComponent<AIUtility>();
  existence_time = 0.0f;
}

void PlennetAI::Update() {
  if (ai_util && ai_util->is_paused()) return;
  existence_time += world().delta_time();
  MoveMyAss();
}

void PlennetAI::MoveMyAss() {
  set_position(position() + Vec3{0.0f, movement_speed, 0.0f});
  // Tested after the step, so the new position counts. Without a toolkit the object flies on and
  // is not removed here.
  if (existence_time > kGraceTime && ai_util && ai_util->IsOutsideViewport(position(), kRemovalPadding)) {
    world().Destroy(&game_object());
  }
}

}  // namespace kestrin
