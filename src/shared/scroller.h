#pragma once
// What the game controller sees of the map scroller (level/MapScroller, which
// sits above flow/): how far the map moves down each unpaused frame, which
// the fast-travel combinations change, and the area it has reached (told
// with a game that is kept for watching).
#include "platform/core/component.h"

namespace kestrin {

class Scroller : public Component {
 public:
  float scroll_speed = 0.01f;
  int current_area = 1;
};

}  // namespace kestrin
