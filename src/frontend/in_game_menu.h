#pragma once
// The pause menu's texts: the labels on this object and its descendants are
// shown and hidden by the MenuController. `gameMenu` is a menu panel that
// CloseMenu hides without resuming the game. Quit and CloseMenu are for
// on-screen buttons.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class InGameMenu : public Component {
 public:
  Ref<GameObject> gameMenu;

  // Ends the application.
  void Quit();
  // Deactivates `gameMenu`; the pause flag stays as it is.
  void CloseMenu();

  static void Bind(Binding<InGameMenu>& b) {
    b.Field("gameMenu", &InGameMenu::gameMenu);
    b.Operation("Quit", &InGameMenu::Quit);
    b.Operation("CloseMenu", &InGameMenu::CloseMenu);
  }
};

}  // namespace kestrin
