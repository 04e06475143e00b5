#pragma once
// Routes the frame's pointer events to the user interface (step 1 of the
// frame): a press goes to the top-most UiRect under the pointer that
// accepts pointer events, and from there to the PointerHandlers of that
// object or of its nearest ancestor that has some. Drags and the release
// go to the object that took the press; a release over it is also a click.
// Every pointer (the mouse, each finger) is routed on its own, so two
// fingers can hold two objects at once.
// "Top-most" is the drawing order: higher sorting order, then later objects.
#include <vector>

#include "platform/math.h"

namespace kestrin {

class GameObject;
class World;

class UiEventSystem {
 public:
  static void Dispatch(World& world);
  // The top-most UiRect object under a screen point that takes pointer
  // events, or null.
  static GameObject* HitTest(const World& world, Vec2 screen);
  // The sorting order that places an object's UI drawing (its first image
  // or text label), 0 without one.
  static int SortingOrderOf(const GameObject& object);
};

}  // namespace kestrin
