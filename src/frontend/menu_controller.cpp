#include "frontend/menu_controller.h"

namespace kestrin {

void MenuController::Toggle() { game_is_paused = !game_is_paused; }

}  // namespace kestrin
