#pragma once
// A corner marker of a multi-part target. On a destructible corner part
// (is_parent true) it says which corner that part is; on the target itself
// (is_parent false) it carries the hidden wreck sprite for that corner,
// which EnableSprite shows once the part has been destroyed.
#include <string>
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class DeadPoint : public Component {
 public:
  enum class Position { top_left = 0, top_right = 1, bottom_left = 2, bottom_right = 3 };
  static const std::vector<std::string>& PositionNames();

  Position position = Position::top_left;
  bool is_parent = false;

  // Shows the sprite renderer on the marker's own object.
  void EnableSprite();

  static void Bind(Binding<DeadPoint>& b) {
    b.Enum("position", &DeadPoint::position, PositionNames());
    b.Field("is_parent", &DeadPoint::is_parent);
    b.Operation("EnableSprite", &DeadPoint::EnableSprite);
  }
};

}  // namespace kestrin
