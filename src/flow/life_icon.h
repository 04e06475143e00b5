#pragma once
// Marks one life icon of a player's row; the lives tracker creates and
// removes them. The game is over once no icon and no craft is left.
#include "flow/life_controller.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class LifeIcon : public Component {
 public:
  LifeController::Owner owner = LifeController::Owner::p1;

  static void Bind(Binding<LifeIcon>& b) {
    b.Enum("owner", &LifeIcon::owner, LifeController::OwnerNames());
  }
};

}  // namespace kestrin
