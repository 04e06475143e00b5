#pragma once
// The plennet: moves straight up or down the screen by movement_speed every
// unpaused frame. After its first second it removes itself once it is more
// than 1 unit outside the view, so it may be created off the screen and fly
// in without being removed on the way.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;

class PlennetAI : public Component {
 public:
  static constexpr float kGraceTime = 1.0f;       // seconds before it may be removed
  static constexpr float kRemovalPadding = 1.0f;  // beyond the view edge

  Ref<AIUtility> ai_util;
  float existence_time = 0.0f;
  float movement_speed = 0.0f;  // world units per frame; negative moves down

  void MoveMyAss();

  static void Bind(Binding<PlennetAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace kestrin
