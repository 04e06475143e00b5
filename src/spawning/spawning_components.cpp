#include "game_components.h"
#include "spawning/aggression_controller.h"
#include "spawning/dynamic_spawner.h"

namespace kestrin {

void RegisterSpawningComponents(ComponentRegistry& registry) {
  registry.Register<AggressionController>("AggressionController");
  registry.Register<DynamicSpawner>("DynamicSpawner");
}

}  // namespace kestrin
