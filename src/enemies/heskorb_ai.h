#pragma once
// The heskorb: starts at rest and accelerates up or down the screen. Every
// unpaused frame its step grows by movement_scaler times the frame time, so
// after frames of t1 ... tn seconds it moves movement_scaler * (t1 + ... + tn)
// per frame. It is removed once it is more than kRemovalPadding outside the
// view and still heading away, since it never comes back from there.
#include "platform/binding.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace kestrin {

class AIUtility;

class HeskorbAI : public Component {
 public:
  static constexpr float kRemovalPadding = 2.0f;

  Vec3 movement_vector;
  float movement_scaler = 0.0f;  // growth of the step per second; negative accelerates down
  Ref<AIUtility> ai_util;

  void MoveMyAss();

  static void Bind(Binding<HeskorbAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  bool HasLeftTheView() const;
};

}  // namespace kestrin
