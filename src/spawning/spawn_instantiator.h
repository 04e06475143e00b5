#pragma once
// Creates the copies of the timed spawn controller's kinds: an instance of a
// template at a world position, unrotated (nothing in the game is rotated).
#include "platform/core/math.h"

namespace kestrin {

struct Template;

class World;

class SpawnInstantiator {
 public:
  static void Spawn(World& world, const Template* _prefab, Vec3 _location);
};

}  // namespace kestrin
