#pragma once
// A gun that does not move by itself (brumel emplacements, the mothership's
// turrets). It counts down to its next shot and fires one self-aiming enemy
// shot from its own position when the countdown drops below 0; each interval
// is reload_time plus a uniform spread of +-jitter_between_fire. With an
// animator whose float "AimDelay" is above 0, "BrumelIsAiming" is on for
// the last "AimDelay" seconds before each shot and off at the shot.
//
// With a gun_clip, the AudioSource on the same object plays it at each shot.
//
// A gunner under a mothership (on its object or any ancestor) holds its
// countdown until that mothership is in move_out; once the mothership is
// gone it counts on like any other gunner.
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;
class Animator;
class IlmarVastrelAI;

class GunnerAI : public Component {
 public:
  static constexpr const char* kAimDelayParameter = "AimDelay";
  static constexpr const char* kAimingParameter = "BrumelIsAiming";

  Ref<AIUtility> ai_util;
  Ref<IlmarVastrelAI> ai_ag;
  float reload_time = 0.0f;
  float jitter_between_fire = 0.0f;
  float time_since_last_shot = 0.0f;  // counts down to the next shot
  Ref<Animator> animator;
  const AudioClip* gun_clip = nullptr;

  void Fire();
  void ReRoll();

  static void Bind(Binding<GunnerAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace kestrin
