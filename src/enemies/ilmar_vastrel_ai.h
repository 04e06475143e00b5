#pragma once
// The ilmar vastrel, the mothership. It crosses the screen vertically in
// three stages:
//  - move_in: eases in at ease_speed per frame (its sign is the direction)
//    until it lies inside the view shrunk by 0.5 on every side;
//  - fast_move: its step grows by 0.1 per frame for every second, until its
//    y has passed 0;
//  - move_out: brakes by 2 per frame per second while faster than
//    ease_speed, and removes itself once more than 2.5 outside the view.
// Its gunners fire only in move_out.
//
// Destroyed by the player (its ScoreAdder says so), it first takes every
// active ground target mounted on it along, credited to the same player,
// then leaves its wreck drifting on with its last step. This runs before
// the parts' own destruction hooks, which therefore see the credit. A
// mothership that leaves the screen takes its parts silently.
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;
class KillCredit;

class IlmarVastrelAI : public Component {
 public:
  enum class AIState { move_in = 0, fast_move = 1, move_out = 2 };
  static const std::vector<std::string>& AIStateNames();

  static constexpr float kInsidePadding = -0.5f;    // fully in: the view shrunk by 0.5
  static constexpr float kFastAcceleration = 0.1f;  // per frame, per second
  static constexpr float kBraking = 2.0f;           // per frame, per second
  static constexpr float kRemovalPadding = 2.5f;

  AIState ai_state = AIState::move_in;
  const Template* corpse = nullptr;
  Ref<KillCredit> sa;  // its ScoreAdder
  Ref<AIUtility> ai_util;
  float ease_speed = 0.0f;
  Vec3 movement_vector;

  void HandleStateTransition();
  void ExecuteStateTasks();
  void MoveMyAss();

  static void Bind(Binding<IlmarVastrelAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace kestrin
