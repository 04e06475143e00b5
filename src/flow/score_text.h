#pragma once
// Marks the text label that shows a player's score; the player's
// ScoreController finds it by owner. No behaviour.
#include "flow/life_controller.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class ScoreText : public Component {
 public:
  LifeController::Owner owner = LifeController::Owner::p1;

  static void Bind(Binding<ScoreText>& b) {
    b.Enum("owner", &ScoreText::owner, LifeController::OwnerNames());
  }
};

}  // namespace kestrin
