/*
 * Runs one countdown that both raises the aiming flag and releases the shot. Each unpaused update
 * enters Fire, which takes the frame time off, and a shot ends in ReRoll, which sets the next
 * interval. Creation calls ReRoll too, so the first shot also has to wait.
 */
#include "enemies/gunner_ai.h"

#include "enemies/ai_utility.h"
#include "enemies/ilmar_vastrel_ai.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/draw/animator.h"

namespace kestrin {

void GunnerAI::Bind(Binding<GunnerAI>& b) {
  b.State("ai_util", &GunnerAI::ai_util);
  b.State("ai_ag", &GunnerAI::ai_ag);
  b.Field("reload_time", &GunnerAI::reload_time).Range(0.001, 3600);
  b.Field("jitter_between_fire", &GunnerAI::jitter_between_fire);
  b.State("time_since_last_shot", &GunnerAI::time_since_last_shot);
  b.State("animator", &GunnerAI::animator);
  b.Field("gun_clip", &GunnerAI::gun_clip);
}

void GunnerAI::OnCreate() {
  ai_ag = game_object().GetComponentInParent<IlmarVastrelAI>();
  ai_util = GetComponent<AIUtility>();
  ReRoll();
  animator = GetComponent<Animator>();
}

void GunnerAI::Update() {
  if (ai_util && ai_util->is_paused()) return;
  Fire();
}

void GunnerAI::Fire() {
  // Returning before the subtraction freezes the countdown, so the interval rolled at creation
  // still lies ahead when move_out begins.
  if (ai_ag && ai_ag->ai_state != IlmarVastrelAI::AIState::move_out) return;
  time_since_last_shot -= world().delta_time();
  if (animator) {
    const float aim_delay = animator->GetFloat(kAimDelayParameter);
    if (aim_delay > 0.0f && time_since_last_shot < aim_delay) {
      animator->SetBool(kAimingParameter, true);
    }
  }
  if (time_since_last_shot < 0.0f) {
    if (ai_util) {
      ai_util->LaunchProjectile(position(), false);
      if (gun_clip && ai_util->PlayerIsStillInPlay()) {
        if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(gun_clip);
      }
    }
    if (animator) animator->SetBool(kAimingParameter, false);
    ReRoll();
  }
}

void GunnerAI::ReRoll() {
  // A plain assignment, so any overshoot below 0 is dropped. With reload_time 2 and a jitter of
  // 0.5 the next wait is 1.5 to 2.5 s.
  time_since_last_shot = reload_time + world().random().Range(-jitter_between_fire, jitter_between_fire);
}

}  // namespace kestrin
