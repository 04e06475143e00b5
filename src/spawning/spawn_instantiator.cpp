/*
 * Forwards a template and a world position unchanged to Instantiate, returning nothing.
 */
#include "spawning/spawn_instantiator.h"

#include "platform/content/content.h"

namespace kestrin {

void SpawnInstantiator::Spawn(World& world, const Template* _prefab, Vec3 _location) {
  Instantiate(world, _prefab, _location);
}

}  // namespace kestrin
