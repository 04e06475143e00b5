#include "game_components.h"
#include "level/level_loader.h"

namespace kestrin {

void RegisterLevelComponents(ComponentRegistry& registry) {
  registry.Register<LevelLoader>("LevelLoader");
}

}  // namespace kestrin
