#pragma once
// A bomb's burst. While it lives it destroys every ground target
// (BombableObject) that its trigger area covers, at every physics step of
// the overlap, and credits each one to its owner; air targets, absorbers and
// craft are untouched. It lasts explosion_duration seconds of unpaused
// frame time: a pause freezes its age, while its contacts still act.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "shared/owner.h"

namespace kestrin {

class AIUtility;

class ExplosionPhysics : public Component {
 public:
  float explosion_duration = 0.0f;
  Owner owner = Owner::p1;
  Ref<AIUtility> ai_util;
  float explosion_elapsed = 0.0f;

  static void Bind(Binding<ExplosionPhysics>& b);

 protected:
  void OnCreate() override;
  void Update() override;
  void OnContactBegin(TriggerArea& other) override;
  void OnContactStay(TriggerArea& other) override;

 private:
  void DestroyGroundTarget(TriggerArea& other);
};

}  // namespace kestrin
