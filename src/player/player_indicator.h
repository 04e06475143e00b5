#pragma once
// Marks a player's indicator object, so that the second player's one can be
// found by its owner and removed.
#include "flow/life_controller.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class PlayerIndicator : public Component {
 public:
  LifeController::Owner owner = LifeController::Owner::p1;

  static void Bind(Binding<PlayerIndicator>& b) {
    b.Enum("owner", &PlayerIndicator::owner, LifeController::OwnerNames());
  }
};

}  // namespace kestrin
