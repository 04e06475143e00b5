#include "flow/game_controller.h"
#include "flow/life_controller.h"
#include "flow/life_icon.h"
#include "game_components.h"

namespace kestrin {

void RegisterFlowComponents(ComponentRegistry& registry) {
  registry.Register<GameController>("GameController");
  registry.Register<LifeController>("LifeController");
  registry.Register<LifeIcon>("LifeIcon");
}

}  // namespace kestrin
