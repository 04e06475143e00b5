/*
 * Adds to a per-frame step and then moves by it, skipping both while paused.
 */
#include "enemies/heskorb_ai.h"

#include "enemies/ai_utility.h"
#include "platform/core/world.h"

namespace kestrin {

void HeskorbAI::Bind(Binding<HeskorbAI>& b) {
  b.State("movement_vector", &HeskorbAI::movement_vector);
  b.Field("movement_scaler", &HeskorbAI::movement_scaler);
  b.State("ai_util", &HeskorbAI::ai_util);
}

void HeskorbAI::OnCreate() {
  ai_util = GetComponent<AIUtility>();
  movement_vector = {};
}

void HeskorbAI::Update() {
  if (ai_util && ai_util->is_paused()) return;
  // With a scaler of -0.5 and frames of 0.02 s, the step goes -0.01, -0.02, -0.03.
  movement_vector = movement_vector + Vec3{0.0f, world().delta_time() * movement_scaler, 0.0f};
  MoveMyAss();
}

void HeskorbAI::MoveMyAss() { set_position(position() + movement_vector); }

}  // namespace kestrin
