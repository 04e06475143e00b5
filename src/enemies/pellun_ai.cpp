/*
 * Runs two machines side by side in each unpaused frame: one steers, the other shoots. Update
 * first refreshes target_x and target_y, which the steering reads, while Fire asks for a player
 * position of its own. Steering passes once through init, seek_player and escaping and never goes
 * back. The escape works by changing seek_direction and y_move_constant, the same two values that
 * MoveMyAss uses during the approach.
 */
#include "enemies/pellun_ai.h"

#include <cmath>

#include "enemies/ai_utility.h"
#include "platform/draw/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace kestrin {

const std::vector<std::string>& PellunAI::AIStateNames() {
  static const std::vector<std::string> names = {"init", "seek_player", "escaping"};
  return names;
}

void PellunAI::Bind(Binding<PellunAI>& b) {
  b.Field("fire_rate", &PellunAI::fire_rate);
  b.Field("reload_time", &PellunAI::reload_time).Range(0.001, 3600);
  b.Field("x_move_scaler", &PellunAI::x_move_scaler);
  b.Field("y_move_constant", &PellunAI::y_move_constant);
  b.Field("reverse_direction_x_scaler", &PellunAI::reverse_direction_x_scaler);
  b.Field("gun_clip", &PellunAI::gun_clip);
  b.State("animator", &PellunAI::animator);
  b.State("time_since_last_fire", &PellunAI::time_since_last_fire);
  b.Computed("ai_state", [](const PellunAI& p) {
    return Binding<PellunAI>::DumpEnum(static_cast<int>(p.ai_state), AIStateNames());
  });
  b.Computed("firing_state", [](const PellunAI& p) {
    return Binding<PellunAI>::DumpEnum(static_cast<int>(p.firing_state), {"wait", "fire"});
  });
  b.State("ai_util", &PellunAI::ai_util);
  b.State("target_x", &PellunAI::target_x);
  b.State("target_y", &PellunAI::target_y);
  b.State("seek_direction", &PellunAI::seek_direction);
  b.State("escape_direction", &PellunAI::escape_direction);
  b.State("max_x_move_scaler", &PellunAI::max_x_move_scaler);
}

void PellunAI::OnCreate() {
  ai_state = AIState::init;
  firing_state = FiringState::wait;
  max_x_move_scaler = 3.0f;
  ai_util = GetComponent<AIUtility>();
  // The side is not chosen here, because target_x is first filled in by Update; the init state
  // does it.
  seek_direction = 0.0f;
  animator = GetComponent<Animator>();
}

void PellunAI::Update() {
  if (!ai_util || ai_util->is_paused()) return;
  target_x = ai_util->GetPlayerPosition(0.0f).x;
  target_y = ai_util->GetPlayerPosition(0.0f).y;
  MoveUntilIntersectPlayerXLocation();
  Fire();
}

void PellunAI::MoveUntilIntersectPlayerXLocation() {
  switch (ai_state) {
    case AIState::init: {
      const float d = target_x - position().x;
      // A target at exactly the same x counts as left. For a target 3 units to the right
      // seek_direction is 1 and escape_direction -2; later only the sign of escape_direction
      // matters.
      seek_direction = d > 0.0f ? 1.0f : -1.0f;
      escape_direction = -2.0f * seek_direction;
      ai_state = AIState::seek_player;
      break;
    }
    case AIState::seek_player:
      MoveMyAss();
      // A craft higher up the screen than the pellun is not reached yet.
      if (target_y > position().y) break;
      if (std::fabs(position().x - target_x) < kSeekTolerance) ai_state = AIState::escaping;
      break;
    case AIState::escaping:
      ReverseDirectionAndAccelerate();
      // The target is half of the current step, so it shrinks along with it. A climb of 0.05 at
      // 0.016 s a frame goes 0.034, 0.018, 0.002, -0.014 and then stays, since -0.014 is not above
      // -0.007. A step that is negative from the start is left alone.
      PullHandbrake(y_move_constant / 2.0f);
      if (animator) animator->SetBool(kEscapeParameter, true);
      MoveMyAss();
      if (ai_util->IsOutsideViewport(position(), kRemovalPadding)) world().Destroy(&game_object());
      break;
  }
}

void PellunAI::Fire() {
  const Vec3 p = ai_util->GetPlayerPosition(0.0f);
  // Each lined-up frame sets the wait back to zero, so the next shot is counted from the last such
  // frame. The fire state is never left again, so the gun goes on without being lined up.
  if (AIUtility::OnFiringLine(position(), p, kFiringTolerance)) {
    time_since_last_fire = 0.0f;
    firing_state = FiringState::fire;
  } else if (firing_state == FiringState::wait) {
    return;
  }
  time_since_last_fire += world().delta_time();
  // fire_rate is the number of shots left, not a rate: it drops by one per shot, and at 0 the gun
  // stays silent.
  if (time_since_last_fire > reload_time && fire_rate >= 1) {
    time_since_last_fire = 0.0f;
    if (gun_clip && ai_util->PlayerIsStillInPlay()) {
      if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(gun_clip);
    }
    ai_util->LaunchProjectile(position(), false);
    --fire_rate;
  }
}

void PellunAI::MoveMyAss() {
  set_position(position() + Vec3{seek_direction * x_move_scaler, y_move_constant, 0.0f});
}

void PellunAI::ReverseDirectionAndAccelerate() {
  // The limit is tested before the change is added, so the factor can end one change beyond it:
  // with 0.5 per frame it runs from 1 through 0 to -3, then to -3.5, and stays there.
  if (std::fabs(seek_direction) > max_x_move_scaler) return;
  const float change = reverse_direction_x_scaler * world().delta_time();
  seek_direction += escape_direction > 0.0f ? change : -change;
}

void PellunAI::PullHandbrake(float target_factor) {
  if (y_move_constant > target_factor) y_move_constant -= world().delta_time();
}

}  // namespace kestrin
