/*
 * Runs a shot through two states: aim, which fixes movement_vector, and main, which adds that
 * vector times projectile_speed each frame. A launcher that calls SetMovementVector before the
 * first unpaused Update sets bypass_targeting, so the aim state passes without touching the
 * direction.
 */
#include "enemies/fizzet_ai.h"

#include "enemies/ai_utility.h"
#include "platform/core/world.h"

namespace kestrin {

void FizzetAI::Bind(Binding<FizzetAI>& b) {
  b.Field("projectile_speed", &FizzetAI::projectile_speed);
  b.Field("shoot_straight", &FizzetAI::shoot_straight);
  b.Computed("ai_state", [](const FizzetAI& f) {
    return Binding<FizzetAI>::DumpEnum(static_cast<int>(f.ai_state), {"aim", "main"});
  });
  b.State("ai_util", &FizzetAI::ai_util);
  b.State("bypass_targeting", &FizzetAI::bypass_targeting);
  b.State("movement_vector", &FizzetAI::movement_vector);
}

void FizzetAI::OnCreate() {
  ai_util = GetComponent<AIUtility>();
  ai_state = AIState::aim;
}

// Normalizing comes before z is dropped, so a v with a z part would give a vector shorter than 1
// and a slower shot.
void FizzetAI::SetMovementVector(Vec3 v) {
  bypass_targeting = true;
  const Vec3 n = v.Normalized();
  movement_vector = {n.x, n.y, 0.0f};
}

void FizzetAI::Update() {
  if (ai_util && ai_util->is_paused()) return;
  PerformStateTasks();
  // Aiming takes one whole unpaused frame: the state changes after the tasks ran, so the first
  // step comes in the next frame.
  if (ai_state == AIState::aim) HandleStateTransition();
  if (ai_state == AIState::main && HasLeftTheView()) world().Destroy(&game_object());
}

void FizzetAI::PerformStateTasks() {
  switch (ai_state) {
    case AIState::aim:
      UpdateMovementVector();
      break;
    case AIState::main:
      MoveMyAss();
      break;
  }
}

void FizzetAI::HandleStateTransition() {
  if (ai_state == AIState::aim) ai_state = AIState::main;
}

void FizzetAI::UpdateMovementVector() {
  if (bypass_targeting || !ai_util) return;
  const Vec3 v = ai_util->GetVectorToPlayer(position());
  if (shoot_straight) {
    // Leaves (0, 1, 0) or (0, -1, 0), so the shot keeps full speed however near the player is.
    movement_vector = Vec3{0.0f, v.y, 0.0f}.Normalized();
  } else {
    const Vec3 n = v.Normalized();
    movement_vector = {n.x, n.y, 0.0f};
  }
}

void FizzetAI::MoveMyAss() {
  if (ai_util && ai_util->is_paused()) return;
  set_position(position() + movement_vector * projectile_speed);
}

bool FizzetAI::HasLeftTheView() const {
  // Without computed bounds there is no edge to compare with, so the shot stays.
  if (!ai_util || !ai_util->bounds_have_been_calculated) return false;
  const Vec3 p = position();
  const Vec3 low = ai_util->bounds_bottom_left;
  const Vec3 high = ai_util->bounds_top_right;
  // Includes the speed, so a negative projectile_speed is judged by the real flight direction.
  const Vec3 v = movement_vector * projectile_speed;
  if (p.x < low.x - kRemovalPadding && v.x <= 0.0f) return true;
  if (p.x > high.x + kRemovalPadding && v.x >= 0.0f) return true;
  if (p.y < low.y - kRemovalPadding && v.y <= 0.0f) return true;
  if (p.y > high.y + kRemovalPadding && v.y >= 0.0f) return true;
  return false;
}

}  // namespace kestrin
