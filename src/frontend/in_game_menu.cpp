/*
 * Handlers for on-screen buttons; an unset panel reference turns the hide into a no-op.
 */
#include "frontend/in_game_menu.h"

#include "platform/core/world.h"

namespace kestrin {

void InGameMenu::Quit() { world().Quit(); }

void InGameMenu::CloseMenu() {
  if (gameMenu) gameMenu->SetActive(false);
}

}  // namespace kestrin
