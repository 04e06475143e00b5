#include "enemies/heskorb_ai.h"

#include "enemies/ai_utility.h"
#include "platform/world.h"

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
  movement_vector = movement_vector + Vec3{0.0f, world().delta_time() * movement_scaler, 0.0f};
  MoveMyAss();
  if (HasLeftTheView()) world().Destroy(&game_object());
}

void HeskorbAI::MoveMyAss() { set_position(position() + movement_vector); }

bool HeskorbAI::HasLeftTheView() const {
  if (!ai_util || !ai_util->bounds_have_been_calculated) return false;
  const Vec3 p = position();
  if (p.y < ai_util->bounds_bottom_left.y - kRemovalPadding && movement_vector.y < 0.0f) return true;
  if (p.y > ai_util->bounds_top_right.y + kRemovalPadding && movement_vector.y > 0.0f) return true;
  return false;
}

}  // namespace kestrin
