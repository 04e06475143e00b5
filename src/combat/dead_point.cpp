/*
 * Supplies the corner names for Bind and switches on a marker's sprite.
 */
#include "combat/dead_point.h"

#include "platform/draw/sprite_renderer.h"

namespace kestrin {

const std::vector<std::string>& DeadPoint::PositionNames() {
  // Same order as the values of Position: bottom_left is 2, so index 2.
  static const std::vector<std::string> names{"top_left", "top_right", "bottom_left", "bottom_right"};
  return names;
}

void DeadPoint::EnableSprite() {
  if (auto* renderer = GetComponent<SpriteRenderer>()) renderer->set_enabled(true);
}

}  // namespace kestrin
