#include "game_components.h"
#include "level/level_loader.h"
#include "level/map_scroller.h"

namespace kestrin {

void RegisterLevelComponents(ComponentRegistry& registry) {
  registry.Register<LevelLoader>("LevelLoader");
  registry.Register<MapScroller>("MapScroller");
}

}  // namespace kestrin
