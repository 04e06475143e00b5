#pragma once
// Marks one life icon of a player's row; the lives tracker creates and
// removes them. The game is over once no icon and no craft is left.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "shared/owner.h"

namespace kestrin {

class LifeIcon : public Component {
 public:
  Owner owner = Owner::p1;

  static void Bind(Binding<LifeIcon>& b) { b.Enum("owner", &LifeIcon::owner, OwnerNames()); }
};

}  // namespace kestrin
