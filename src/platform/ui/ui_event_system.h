#pragma once
// Routes the frame's pointer events to the user interface (step 1 of the
// frame): a press goes to the top-most UiRect under the pointer that
// accepts pointer events, and from there to the PointerHandlers of that
// object or of its nearest ancestor that has some. Drags and the release
// go to the object that took the press; a release over it is also a click.
// Every pointer (the mouse, each finger) is routed on its own, so two
// fingers can hold two objects at once.
// "Top-most" is the drawing order: higher sorting order, then later objects.
//
// It is the world's pointer routing: a WorldSystem whose input stage runs
// the dispatch, installed when the first UiRect joins the world (nothing
// can take a press before there is a rectangle to press).
#include <map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world_system.h"

namespace kestrin {

class GameObject;
class World;

class UiEventSystem : public WorldSystem {
 public:
  // The world's pointer routing (installed on first use).
  static UiEventSystem& Of(World& world);

  void InputStage(World& world) override { Dispatch(world); }
  // Routes this frame's pointer events.
  void Dispatch(World& world);
  // Sends the press of `pointer`, still down, again to what lies under its
  // press point now, for a press that changed the screen under itself (the
  // first touch shows the touch controls): the object that took it hears a
  // release (no click), the new one a press at the pointer's latest place,
  // and drags and the release go to the new one. False, and nothing sent,
  // when the pointer is not down or the same object would take it.
  bool Repress(World& world, int pointer);
  // The top-most UiRect object under a screen point that takes pointer
  // events, or null.
  static GameObject* HitTest(const World& world, Vec2 screen);
  // The object whose PointerHandlers a press at a screen point would reach
  // (the hit object or its nearest ancestor with handlers), or null.
  static GameObject* PressTarget(const World& world, Vec2 screen);
  // The sorting order that places an object's UI drawing (its first image
  // or text label), 0 without one.
  static int SortingOrderOf(const GameObject& object);

 private:
  // A pointer's press, kept between frames so that drags and the release
  // reach the object that the press went down on; one per pointer number.
  struct PointerCapture {
    bool down = false;
    Ref<GameObject> pressed;
    Vec2 press_position;
    Vec2 last_position;
  };
  std::map<int, PointerCapture> captures_;
};

}  // namespace kestrin
