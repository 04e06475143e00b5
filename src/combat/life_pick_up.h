#pragma once
// A life pickup: the first craft to touch it gives its player one life (up
// to the lives limit), and the pickup disappears 0.1 s later.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class LifePickUp : public Component {
 public:
  static constexpr float kRemovalDelay = 0.1f;

  static void Bind(Binding<LifePickUp>&) {}

 protected:
  void OnContactBegin(TriggerArea& other) override;
};

}  // namespace kestrin
