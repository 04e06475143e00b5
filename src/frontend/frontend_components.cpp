#include "frontend/exit_selector.h"
#include "frontend/in_game_menu.h"
#include "frontend/menu_controller.h"
#include "frontend/scene_loader.h"
#include "game_components.h"

namespace kestrin {

void RegisterFrontendComponents(ComponentRegistry& registry) {
  registry.Register<MenuController>("MenuController");
  registry.Register<ExitSelector>("ExitSelector");
  registry.Register<InGameMenu>("InGameMenu");
  registry.Register<SceneLoader>("SceneLoader");
}

}  // namespace kestrin
