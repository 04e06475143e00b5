#pragma once
// Keeps the circle-shaped trigger area of its object switched off for
// invincibility_period seconds after the object appears.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/physics/physics.h"
#include "platform/core/ref.h"

namespace kestrin {

class TemporaryInvincibility : public Component {
 public:
  float invincibility_period = 0.0f;
  float time_invincible = 0.0f;
  Ref<CircleArea> bob;

  static void Bind(Binding<TemporaryInvincibility>& b) {
    b.Field("invincibility_period", &TemporaryInvincibility::invincibility_period);
    b.State("time_invincible", &TemporaryInvincibility::time_invincible);
    b.State("bob", &TemporaryInvincibility::bob);
  }

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace kestrin
