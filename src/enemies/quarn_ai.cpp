/*
 * Flies the object in towards a player, then lets it drift, shoot and change course. Movement goes
 * through movement_vector, a step per frame that aiming and turning rewrite and MoveMyAss adds to
 * the position. HandleUpdate moves and fires first; the warp or turn comes after it, so a new
 * course takes effect in the next frame. Each timer counts up to a threshold and starts again from
 * zero.
 */
#include "enemies/quarn_ai.h"

#include <cmath>

#include "enemies/ai_utility.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace kestrin {

const std::vector<std::string>& QuarnAI::FiringModeNames() {
  static const std::vector<std::string> names = {"single", "arc", "full_circle"};
  return names;
}

void QuarnAI::Bind(Binding<QuarnAI>& b) {
  b.Computed("ai_state", [](const QuarnAI& q) {
    return Binding<QuarnAI>::DumpEnum(static_cast<int>(q.ai_state), {"init", "main"});
  });
  b.State("ai_util", &QuarnAI::ai_util);
  b.State("movement_vector", &QuarnAI::movement_vector);
  b.Field("has_warp_ability", &QuarnAI::has_warp_ability);
  b.Field("reload_time", &QuarnAI::reload_time).Range(0.001, 3600);
  b.Field("movement_speed", &QuarnAI::movement_speed);
  b.Field("self_destruct_after_firing", &QuarnAI::self_destruct_after_firing);
  b.Field("existence_threshold", &QuarnAI::existence_threshold);
  b.State("existence_elapsed", &QuarnAI::existence_elapsed);
  b.State("warp_threshold", &QuarnAI::warp_threshold);
  b.State("time_since_last_warp", &QuarnAI::time_since_last_warp);
  b.State("time_since_last_fire", &QuarnAI::time_since_last_fire);
  b.State("unpredictable_move_threshold", &QuarnAI::unpredictable_move_threshold);
  b.State("time_since_last_unpredictable_move", &QuarnAI::time_since_last_unpredictable_move);
  b.Field("warp_min", &QuarnAI::warp_min);
  b.Field("warp_max", &QuarnAI::warp_max);
  b.Field("um_min", &QuarnAI::um_min);
  b.Field("um_max", &QuarnAI::um_max);
  b.Enum("firing_mode", &QuarnAI::firing_mode, FiringModeNames());
  b.Field("gun_clip", &QuarnAI::gun_clip);
}

void QuarnAI::OnCreate() {
  ai_util = GetComponent<AIUtility>();
  ai_state = AIState::init;
  movement_vector = {};
  existence_elapsed = 0.0f;
  time_since_last_unpredictable_move = 0.0f;
  // This roll and the warp roll below are replaced when main begins, before either is compared
  // with a timer.
  unpredictable_move_threshold = world().random().Range(um_min, um_max);
  time_since_last_warp = 0.0f;
  warp_threshold = world().random().Range(warp_min, warp_max);
}

void QuarnAI::Update() {
  if (!ai_util || ai_util->is_paused()) return;
  HandleUpdate();
  // Warp or turn, never both; also in the frame that entered main.
  if (ai_state != AIState::main) return;
  if (has_warp_ability) {
    HandleWarpAbility();
  } else {
    MakeUnpredictableMove();
  }
}

void QuarnAI::HandleUpdate() {
  switch (ai_state) {
    case AIState::init:
      CalculateMovementVector();
      // Removal is off here because the object may still be outside the view on its way in.
      MoveMyAss(true);
      if (!ai_util->IsOutsideViewport(position(), kInitPadding)) {
        // Starting the timers here keeps the approach out of them: the first volley comes only
        // after more than reload_time of drifting.
        time_since_last_fire = 0.0f;
        existence_elapsed = 0.0f;
        ReRollUnpredictableMoveThreshold();
        ReRollWarpThreshold();
        ai_state = AIState::main;
      }
      break;
    case AIState::main:
      MoveMyAss(false);
      Fire();
      break;
  }
}

void QuarnAI::CalculateMovementVector() {
  const Vec3 t = ai_util->GetPlayerPosition(kAimJitter);
  const Vec3 v = t - position();
  const float length = v.Magnitude();
  // Guards the division below, which has no direction to work with at zero distance.
  if (length == 0.0f) return;
  // Scales the offset to movement_speed: an offset of (3, 4, 0) has length 5, so a speed of 0.1
  // gives a step of (0.06, 0.08, 0).
  movement_vector = v * (movement_speed / length);
}

void QuarnAI::MoveMyAss(bool do_not_destroy) {
  set_position(position() + movement_vector);
  if (!do_not_destroy && ai_util->IsOutsideViewport(position(), kRemovalPadding)) {
    world().Destroy(&game_object());
  }
}

void QuarnAI::Fire() {
  time_since_last_fire += world().delta_time();
  if (auto* source = audio_source_.First(game_object())) source->PlayDelayed(kSoundDelay);
  if (!(time_since_last_fire > reload_time)) return;
  switch (firing_mode) {
    case FiringMode::single:
      ai_util->LaunchProjectile(position(), false);
      break;
    case FiringMode::arc:
      ai_util->LaunchProjectileArc(position());
      break;
    case FiringMode::full_circle:
      ai_util->LaunchProjectileFullCircle(position());
      break;
  }
  if (gun_clip) {
    if (auto* source = audio_source_.First(game_object())) source->PlayOneShot(gun_clip);
  }
  // Time beyond reload_time is dropped, not carried over. With a reload_time of 1 s and frames of
  // 0.3 s, volleys come every 1.2 s.
  time_since_last_fire = 0.0f;
  if (self_destruct_after_firing) world().Destroy(&game_object());
}

void QuarnAI::HandleWarpAbility() {
  time_since_last_warp += world().delta_time();
  // Counted only here, so existence_elapsed stays at zero for an object without the warp ability.
  existence_elapsed += world().delta_time();
  if (time_since_last_warp > warp_threshold) {
    // Rolled before the warp is tried, because ExecuteWarp may refuse; the timer restarts either
    // way.
    ReRollWarpThreshold();
    ExecuteWarp();
  }
}

void QuarnAI::ExecuteWarp() {
  if (existence_elapsed >= existence_threshold) return;
  const Vec3 t = ai_util->GetPlayerPosition(kAimJitter);
  set_position(ai_util->PickRandomPointOutside(t, kWarpSafeZone));
  // Has to follow the jump, since it aims from the current position. It picks its own jittered aim
  // point, which need not be the one the jump kept clear of.
  CalculateMovementVector();
}

void QuarnAI::MakeUnpredictableMove() {
  time_since_last_unpredictable_move += world().delta_time();
  if (!(time_since_last_unpredictable_move > unpredictable_move_threshold)) return;
  const int k = world().random().Range(0, kTurnSteps);
  const float r = static_cast<float>(k) * kTurnStep * 3.14159265f / 180.0f;
  const float c = std::cos(r);
  const float s = std::sin(r);
  const Vec3 v = movement_vector;
  // A plain rotation in x and y, so the speed stays the same. With k = 2 the angle is 90 degrees
  // and a drift of (0.1, 0) becomes (0, 0.1); k = 0 keeps the course but still restarts the timer.
  movement_vector = {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
  ReRollUnpredictableMoveThreshold();
}

void QuarnAI::ReRollWarpThreshold() {
  time_since_last_warp = 0.0f;
  warp_threshold = world().random().Range(warp_min, warp_max);
}

void QuarnAI::ReRollUnpredictableMoveThreshold() {
  time_since_last_unpredictable_move = 0.0f;
  unpredictable_move_threshold = world().random().Range(um_min, um_max);
}

}  // namespace kestrin
