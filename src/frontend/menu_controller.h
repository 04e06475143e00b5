#pragma once
// The pause flag of the game scene. Play components read it through their
// AIUtility's is_paused and skip their frame work while it is set.
// For now this holds only the flag and its toggle; the menu itself (entries,
// selection keys, visibility of its labels) is still to come.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class MenuController : public Component {
 public:
  bool game_is_paused = false;

  // Opens the menu when closed and closes it when open.
  void Toggle();

  static void Bind(Binding<MenuController>& b) {
    b.State("game_is_paused", &MenuController::game_is_paused);
    b.Operation("Toggle", &MenuController::Toggle);
  }
};

}  // namespace kestrin
