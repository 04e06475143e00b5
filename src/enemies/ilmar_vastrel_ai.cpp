/*
 * Moves an object vertically through three one-way stages and settles what remains of it on
 * destruction. Each unpaused frame makes at most one stage change, then sets the step for the
 * current stage and applies it. movement_vector carries over from stage to stage, so fast_move
 * builds on the easing step and move_out brakes from the speed reached, and its last value is
 * handed to the wreck.
 */
#include "enemies/ilmar_vastrel_ai.h"

#include <vector>

#include "enemies/ai_utility.h"
#include "enemies/ilmar_vastrel_corpse_ai.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "shared/ground_parts.h"
#include "shared/kill_credit.h"

namespace kestrin {

const std::vector<std::string>& IlmarVastrelAI::AIStateNames() {
  // Indexed by the numeric value of ai_state, so the order must match AIState.
  static const std::vector<std::string> names = {"move_in", "fast_move", "move_out"};
  return names;
}

void IlmarVastrelAI::Bind(Binding<IlmarVastrelAI>& b) {
  b.Computed("ai_state", [](const IlmarVastrelAI& m) {
    return Binding<IlmarVastrelAI>::DumpEnum(static_cast<int>(m.ai_state), AIStateNames());
  });
  b.Field("corpse", &IlmarVastrelAI::corpse);
  b.State("sa", &IlmarVastrelAI::sa);
  b.State("ai_util", &IlmarVastrelAI::ai_util);
  b.Field("ease_speed", &IlmarVastrelAI::ease_speed);
  b.State("movement_vector", &IlmarVastrelAI::movement_vector);
}

void IlmarVastrelAI::OnCreate() {
  ai_state = AIState::move_in;
  ai_util = GetComponent<AIUtility>();
  sa = GetComponent<KillCredit>();
}

void IlmarVastrelAI::Update() {
  if (ai_util && ai_util->is_paused()) return;
  HandleStateTransition();
  ExecuteStateTasks();
}

void IlmarVastrelAI::HandleStateTransition() {
  switch (ai_state) {
    case AIState::move_in:
      // Without a toolkit the mothership stays in move_in and keeps moving at ease_speed.
      if (ai_util && !ai_util->IsOutsideViewport(position(), kInsidePadding)) {
        ai_state = AIState::fast_move;
      }
      break;
    case AIState::fast_move:
      if (position().y > 0.0f) ai_state = AIState::move_out;
      break;
    case AIState::move_out:
      break;
  }
}

void IlmarVastrelAI::ExecuteStateTasks() {
  const float dt = world().delta_time();
  switch (ai_state) {
    case AIState::move_in:
      movement_vector = {0.0f, ease_speed, 0.0f};
      MoveMyAss();
      break;
    case AIState::fast_move:
      // Builds on the ease_speed that move_in left behind. At 0.02 s a frame the step gains 0.002
      // each frame, while the braking in move_out takes off 0.04.
      movement_vector = movement_vector + Vec3{0.0f, kFastAcceleration * dt, 0.0f};
      MoveMyAss();
      break;
    case AIState::move_out:
      if (movement_vector.y > ease_speed) {
        movement_vector = movement_vector - Vec3{0.0f, kBraking * dt, 0.0f};
      }
      if (ai_util && ai_util->IsOutsideViewport(position(), kRemovalPadding)) {
        world().Destroy(&game_object());
      }
      MoveMyAss();
      break;
  }
}

void IlmarVastrelAI::MoveMyAss() { set_position(position() + movement_vector); }

void IlmarVastrelAI::OnDestroy() {
  // Guards the wreck as well as the parts: without a KillCredit, or when the player did not
  // destroy it, the mothership leaves nothing behind.
  if (!sa || !sa->is_destroyed_by_player) return;
  // The parts score for the player who brought the mothership down.
  DestroyGroundParts(game_object(), *sa, /*scored_parts_only=*/true);
  Log::Write("instantiating corpse");
  if (!corpse) return;
  GameObject* wreck = Instantiate(world(), corpse, position());
  // A wreck without the corpse behaviour still appears, but gets no initial step.
  if (auto* drift = wreck ? wreck->GetComponent<IlmarVastrelCorpseAI>() : nullptr) {
    drift->SetInitialVector(movement_vector);
  }
}

}  // namespace kestrin
