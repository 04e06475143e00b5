#pragma once
// The heskorb: starts at rest and accelerates up or down the screen. Every
// unpaused frame its step grows by movement_scaler times the frame time, so
// after frames of t1 ... tn seconds it moves movement_scaler * (t1 + ... + tn)
// per frame. It never removes itself; its template's StrayRemover does once
// it has left the view.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;

class HeskorbAI : public Component {
 public:
  Vec3 movement_vector;
  float movement_scaler = 0.0f;  // growth of the step per second; negative accelerates down
  Ref<AIUtility> ai_util;

  void MoveMyAss();

  static void Bind(Binding<HeskorbAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace kestrin
