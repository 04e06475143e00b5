/*
 * Enters four spawning components in the given registry, each under a string equal to its class
 * name, so renaming a class means checking its string too.
 */
#include "game_components.h"
#include "spawning/aggression_controller.h"
#include "spawning/dynamic_spawner.h"
#include "spawning/spawn_controller.h"
#include "spawning/spawner_displacer.h"

namespace kestrin {

void RegisterSpawningComponents(ComponentRegistry& registry) {
  registry.Register<AggressionController>("AggressionController");
  registry.Register<DynamicSpawner>("DynamicSpawner");
  registry.Register<SpawnerDisplacer>("SpawnerDisplacer");
  registry.Register<SpawnController>("SpawnController");
}

}  // namespace kestrin
