#pragma once
// The pellun: an air craft that drifts across the screen at a constant
// vertical step while it closes in sideways on a player's column. Once it is
// within 0.5 of that column (and not below the player's height) it breaks
// away: its horizontal factor swings through 0 to the other side up to
// three times the approach speed, a climb brakes to a standstill, its
// animator plays "StartPellunEscape", and it removes itself once more than
// one unit outside the view.
//
// Its gun is independent of the movement: a frame within 0.1 of a player's
// column arms it and restarts its wait; from then on it fires a
// self-aiming shot every reload_time, fire_rate shots in its whole life.
//
// Every unpaused frame makes three independent player picks: one for the
// column it seeks, one for the height it compares with, one for the gun.
// Nothing happens in a paused frame.
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;
class Animator;

class PellunAI : public Component {
 public:
  enum class AIState { init, seek_player, escaping };
  enum class FiringState { wait, fire };
  static constexpr const char* kEscapeParameter = "StartPellunEscape";
  static constexpr float kSeekTolerance = 0.5f;    // |dx| that starts the escape
  static constexpr float kFiringTolerance = 0.1f;  // |dx| that arms the gun
  static constexpr float kRemovalPadding = 1.0f;   // beyond the view while escaping

  int fire_rate = 0;
  float reload_time = 0.0f;
  Ref<Animator> animator;
  float time_since_last_fire = 0.0f;
  AIState ai_state = AIState::init;
  FiringState firing_state = FiringState::wait;
  Ref<AIUtility> ai_util;
  float target_x = 0.0f;
  float target_y = 0.0f;
  float x_move_scaler = 0.0f;
  float y_move_constant = 0.0f;
  float reverse_direction_x_scaler = 0.0f;
  float seek_direction = 0.0f;
  float escape_direction = 0.0f;
  float max_x_move_scaler = 3.0f;
  // Played on the object's audio source with every shot (optional).
  const AudioClip* gun_clip = nullptr;

  void MoveUntilIntersectPlayerXLocation();
  void Fire();
  void MoveMyAss();
  void ReverseDirectionAndAccelerate();
  void PullHandbrake(float target_factor);

  static const std::vector<std::string>& AIStateNames();
  static void Bind(Binding<PellunAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace kestrin
