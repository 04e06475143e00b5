#pragma once
// Where the game's picture sits in a window, and where a pointer in the
// window lands on the picture. Pure arithmetic, so every window shape can be
// tested without one.
//
// The picture (450 x 800) is shown at the largest whole scale that fits the
// window's drawable area (1x, 2x, ...), so pixel art stays sharp; a window
// smaller than the picture shows it shrunk to fit with its shape kept.
// Either way it is centred and black bars fill the rest (letterboxing).
#include "platform/core/math.h"

namespace kestrin {

struct PictureBox {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PictureBox&) const = default;
};

// The picture's place in an output of `out_w` x `out_h` pixels.
PictureBox FitPicture(int picture_w, int picture_h, int out_w, int out_h);

// A point in window coordinates (SDL's "points"; on a high-density screen
// the output has more pixels than the window has points) to the game's
// screen pixels: origin at the picture's bottom left, y up. Points over the
// bars map outside [0, picture] so that a drag can slide off the edge.
Vec2 WindowToScreen(Vec2 window_point, int window_w, int window_h, int out_w, int out_h, int picture_w,
                    int picture_h);

// A point in a page element that shows the whole picture stretched over it
// (a browser's canvas, scaled by the page with the picture's shape kept): CSS
// pixels from the element's top left, the element `element_w` x `element_h`
// CSS pixels, to the game's screen pixels, origin bottom left, y up. Points
// outside the element map outside [0, picture], so a drag can slide off.
Vec2 ElementToScreen(double x, double y, double element_w, double element_h, int picture_w, int picture_h);

}  // namespace kestrin
