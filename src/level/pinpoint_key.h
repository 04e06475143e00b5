#pragma once
// PinpointKey: the map coordinates of one pinpoint entry. Two keys are equal
// when both floats are exactly equal (so 0 and -0 are one key). Keys order by
// y, then x, so a pinpoint table reads in the order the map reaches it.
// Keys must not be NaN; the loader never makes one.

namespace kestrin {

struct PinpointKey {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const PinpointKey& a, const PinpointKey& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator<(const PinpointKey& a, const PinpointKey& b) {
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
  }
};

}  // namespace kestrin
