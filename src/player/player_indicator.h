#pragma once
// Marks a player's indicator object, so that the second player's one can be
// found by its owner and removed.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "shared/owner.h"

namespace kestrin {

class PlayerIndicator : public Component {
 public:
  Owner owner = Owner::p1;

  static void Bind(Binding<PlayerIndicator>& b) { b.Enum("owner", &PlayerIndicator::owner, OwnerNames()); }
};

}  // namespace kestrin
