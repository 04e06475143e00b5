#pragma once
// The placement property of a pinpoint entry (MapScroller::PinpointProperty),
// here on its own so the spawners that place entries can name it.

namespace kestrin {

enum class PinpointProperty : int {
  clear = 0,        // at the entry's x, level with the pinpoint spawner
  randomize_x = 1,  // at a random x, level with the pinpoint spawner
  from_below = 2,   // at the entry's x, 24 units below the pinpoint spawner
};

}  // namespace kestrin
