#pragma once
// The mothership's wreck. It starts with the mothership's last step and,
// every unpaused frame, its vertical step falls by ease_factor, never below
// -0.01 (the map's own speed, so it comes to rest on the ground and scrolls
// away with it); x and z are dropped. It never removes itself; its
// template's StrayRemover does once it has sunk out of the view.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;

class IlmarVastrelCorpseAI : public Component {
 public:
  static constexpr float kSinkSpeed = -0.01f;

  Vec3 movement_vector;
  Ref<AIUtility> ai_util;
  float ease_factor = 0.0f;  // world units per frame, per frame

  void UpdateMovementVector();
  void MoveMyAss();
  void SetInitialVector(Vec3 init);

  static void Bind(Binding<IlmarVastrelCorpseAI>& b);

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace kestrin
