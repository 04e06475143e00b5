#include "level/map_switch.h"

#include "platform/content/content.h"
#include "platform/core/world.h"

namespace kestrin {

void MapSwitch::Update() {
  if (!next_map_spawned && static_cast<double>(position().y) < kSwitchHeight) SpawnNextMap();
}

void MapSwitch::SpawnNextMap() {
  GameObject* marker = world().Find(kMarkerName);
  if (!marker) return;
  // Nothing is ever rotated, so the piece's rotation is not carried over.
  if (Instantiate(world(), NextMap, marker->position())) next_map_spawned = true;
}

}  // namespace kestrin
