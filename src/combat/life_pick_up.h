#pragma once
// A life pickup: the first craft to touch it gives its player one life (up
// to that player's lives limit) and the pickup disappears 0.1 s later. It
// grants once: contacts in that last 0.1 s, by the same craft or another,
// give nothing more.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "shared/craft.h"

namespace kestrin {

class LifePickUp : public ExtraLife {
 public:
  static constexpr float kRemovalDelay = 0.1f;

  bool picked_up = false;

  static void Bind(Binding<LifePickUp>& b) { b.State("picked_up", &LifePickUp::picked_up); }

 protected:
  void OnContactBegin(TriggerArea& other) override;
};

}  // namespace kestrin
