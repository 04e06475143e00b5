#include "frontend/menu_controller.h"
#include "game_components.h"

namespace kestrin {

void RegisterFrontendComponents(ComponentRegistry& registry) {
  registry.Register<MenuController>("MenuController");
}

}  // namespace kestrin
