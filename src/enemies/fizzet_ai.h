#pragma once
// The enemy shot. It flies in a straight line, one step of
// projectile_speed per unpaused frame. Either it aims itself once, on its
// first unpaused frame (at a player, or only up or down when shoot_straight
// is set), or a launcher gives it a fixed direction when it is created.
// The shot removes itself once it is more than kRemovalPadding outside the
// view and not flying back towards it, so stray shots do not pile up.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;

class FizzetAI : public Component {
 public:
  enum class AIState { aim = 0, main = 1 };
  static constexpr float kRemovalPadding = 1.0f;

  AIState ai_state = AIState::aim;
  Ref<AIUtility> ai_util;
  float projectile_speed = 0.0f;
  bool shoot_straight = false;
  bool bypass_targeting = false;
  Vec3 movement_vector;

  // A fixed direction from outside; the shot will not aim itself.
  void SetMovementVector(Vec3 v);
  void PerformStateTasks();
  void HandleStateTransition();
  void UpdateMovementVector();
  void MoveMyAss();

  static void Bind(Binding<FizzetAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  // Beyond the padding on a side and not heading back in.
  bool HasLeftTheView() const;
};

}  // namespace kestrin
