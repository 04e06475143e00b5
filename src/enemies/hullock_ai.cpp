/*
 * Drives a vertical mover through cruise, reversal and a timed return by comparing two signed
 * speeds. move_speed is the step applied each frame, and turn_around_speed is the opposite speed
 * that a dodge works towards. Transitions run before movement, so a newly chosen state already
 * acts in the same frame. While cruising the two speeds must have opposite signs, or the next
 * dodge would pick the wrong direction.
 */
#include "enemies/hullock_ai.h"

#include <cmath>

#include "enemies/ai_utility.h"
#include "platform/core/world.h"

namespace kestrin {

const std::vector<std::string>& HullockAI::AIStateNames() {
  // Indexed by the numeric value of ai_state, so the order must match AIState.
  static const std::vector<std::string> names = {"move_into_play", "main", "avoidance_upwards",
                                                 "avoidance_downwards", "delayed"};
  return names;
}

void HullockAI::Bind(Binding<HullockAI>& b) {
  b.Computed("ai_state", [](const HullockAI& h) {
    return Binding<HullockAI>::DumpEnum(static_cast<int>(h.ai_state), AIStateNames());
  });
  b.State("ai_util", &HullockAI::ai_util);
  b.Field("move_speed_scaler", &HullockAI::move_speed_scaler);
  b.State("move_speed", &HullockAI::move_speed);
  b.State("turn_around_step", &HullockAI::turn_around_step);
  b.State("turn_around_speed", &HullockAI::turn_around_speed);
  b.State("delay_threshold", &HullockAI::delay_threshold);
  b.State("time_since_avoidance", &HullockAI::time_since_avoidance);
  b.Field("max_dodges", &HullockAI::max_dodges).Range(0, 1000);
  b.State("dodges", &HullockAI::dodges);
}

void HullockAI::OnCreate() {
  ai_util = GetComponent<AIUtility>();
  ai_state = AIState::move_into_play;
  // With a scaler of 0.02 the hullock cruises at -0.02, works towards +0.02 in a dodge and changes
  // by 0.001 a frame. The step is kept positive because Avoid supplies the sign.
  turn_around_speed = move_speed_scaler;
  move_speed = -move_speed_scaler;
  turn_around_step = std::fabs(move_speed_scaler * kTurnAroundShare);
}

void HullockAI::Update() {
  if (!ai_util || ai_util->is_paused()) return;
  HandleStateTransition();
  HandleTasks();
}

void HullockAI::HandleStateTransition() {
  switch (ai_state) {
    case AIState::move_into_play:
      if (!ai_util->IsOutsideViewport(position(), kPlayPadding)) ai_state = AIState::main;
      break;
    case AIState::main:
      // The coin is tossed only while a marker is near and dodges are
      // left; a lost toss is tried again next frame.
      if (dodges < max_dodges && ai_util->IsBeingTargeted(position(), kMarkerDistance) &&
          world().random().Value() > 0.5f) {
        // Cruising at -0.02 against +0.02 dodges upwards; a scaler of -0.02 swaps both speeds and
        // dodges downwards.
        ai_state = turn_around_speed > move_speed ? AIState::avoidance_upwards : AIState::avoidance_downwards;
        ++dodges;
      }
      break;
    case AIState::avoidance_upwards:
      // The target must be passed, not just reached: from -0.02 in steps of 0.001 that takes about
      // 41 frames.
      if (move_speed > turn_around_speed) EnterDelayed();
      break;
    case AIState::avoidance_downwards:
      if (move_speed < turn_around_speed) EnterDelayed();
      break;
    case AIState::delayed:
      time_since_avoidance += world().delta_time();
      if (time_since_avoidance > delay_threshold) {
        // EnterDelayed has already flipped this once, so the second flip restores the cruising
        // sign: 0.02, -0.02, 0.02. Flipping move_speed as well, from about 0.021 to -0.021,
        // resumes the old course in a single frame.
        turn_around_speed = -turn_around_speed;
        move_speed = -move_speed;
        ai_state = AIState::main;
      }
      break;
  }
}

void HullockAI::EnterDelayed() {
  ai_state = AIState::delayed;
  turn_around_speed = -turn_around_speed;
  ReRollDelayDice();
}

void HullockAI::HandleTasks() {
  Avoid();
  MoveMyAss();
}

void HullockAI::Avoid() {
  if (ai_state == AIState::avoidance_upwards) move_speed += turn_around_step;
  if (ai_state == AIState::avoidance_downwards) move_speed -= turn_around_step;
}

void HullockAI::MoveMyAss() { set_position(position() + Vec3{0.0f, move_speed, 0.0f}); }

void HullockAI::ReRollDelayDice() {
  time_since_avoidance = 0.0f;
  delay_threshold = world().random().Range(kDelayMin, kDelayMax);
}

}  // namespace kestrin
