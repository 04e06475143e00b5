#pragma once
// Marks the text label that shows a player's score; the player's
// ScoreController finds it by owner. No behaviour.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "shared/owner.h"

namespace kestrin {

class ScoreText : public Component {
 public:
  Owner owner = Owner::p1;

  static void Bind(Binding<ScoreText>& b) { b.Enum("owner", &ScoreText::owner, OwnerNames()); }
};

}  // namespace kestrin
