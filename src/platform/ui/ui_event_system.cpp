/*
 * Routes pointer input to handlers on user-interface objects. A press is hit-tested against the
 * rectangles, climbs to the nearest object with enabled handlers, and is stored in a capture kept
 * per pointer; drags and the release then follow that capture instead of the pointer's place.
 * Dispatch runs this for the input's pending events in order, and Repress moves a held press to
 * another object when the layout under it has changed.
 */
#include "platform/ui/ui_event_system.h"

#include "platform/ui/camera.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

std::vector<PointerHandler*> HandlersOn(GameObject& object) {
  std::vector<PointerHandler*> handlers;
  for (const auto& c : object.components()) {
    // Disabled handlers do not count, so an object with nothing but those is passed over and the
    // press climbs to its parent.
    if (!c->is_active_and_enabled()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c.get())) handlers.push_back(h);
  }
  return handlers;
}

// The object whose handlers hear about a press on `hit`.
GameObject* HandlerObject(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (!HandlersOn(*o).empty()) return o;
  }
  return nullptr;
}

template <class F>
void Send(GameObject* object, F&& call) {
  // Checked at each send, since the captured object may have been deactivated between the press
  // and a later event.
  if (!object || !object->active_in_hierarchy()) return;
  for (PointerHandler* h : HandlersOn(*object)) call(*h);
}

}  // namespace

int UiEventSystem::SortingOrderOf(const GameObject& object) {
  // An image's order wins over a label's when an object has both.
  if (const auto* image = object.GetComponent<UiImage>()) return image->sorting_order;
  if (const auto* label = object.GetComponent<TextLabel>()) return label->sorting_order;
  return 0;
}

GameObject* UiEventSystem::HitTest(const World& world, Vec2 screen) {
  GameObject* best = nullptr;
  int best_order = 0;
  const GameObject* last = nullptr;
  // The objects with a rectangle, in creation order; an object's first
  // rectangle is the one that counts.
  world.ComponentsOfType<UiRect>().ForEach([&](Component* c) {
    GameObject& o = c->game_object();
    // Set before the checks below, so an object whose first rectangle is disabled is not hit
    // through its second. Comparing with just the previous object relies on an object's rectangles
    // coming one after another.
    if (&o == last) return;
    last = &o;
    if (o.destroy_requested() || !o.active_in_hierarchy()) return;
    const auto* rect = static_cast<const UiRect*>(c);
    if (!rect->enabled() || !rect->raycast_target) return;
    if (!rect->screen_rect().Contains(screen)) return;
    const int order = SortingOrderOf(o);
    // On equal orders the later-created object wins: with orders 0, 5, 5 the third is hit.
    if (!best || order >= best_order) {
      best = &o;
      best_order = order;
    }
  });
  return best;
}

GameObject* UiEventSystem::PressTarget(const World& world, Vec2 screen) {
  return HandlerObject(HitTest(world, screen));
}

UiEventSystem& UiEventSystem::Of(World& world) { return world.System<UiEventSystem>(); }

void UiEventSystem::Dispatch(World& world) {
  const auto& events = world.input().pointer_events();
  if (events.empty()) return;
  for (const PointerEvent& e : events) {
    PointerCapture& capture = captures_[e.pointer];
    PointerEventData data;
    data.pointer = e.pointer;
    data.position = e.position;
    data.press_position = capture.press_position;
    data.press_camera = Camera::Main(world);
    switch (e.phase) {
      case PointerPhase::down: {
        capture.down = true;
        capture.press_position = e.position;
        capture.last_position = e.position;
        capture.pressed = HandlerObject(HitTest(world, e.position));
        // The capture still held the previous press when data was filled in, so the new position
        // has to be written here.
        data.press_position = e.position;
        Send(capture.pressed.get(), [&](PointerHandler& h) { h.OnPointerDown(data); });
        break;
      }
      case PointerPhase::move:
        // Movement without a press, such as a hovering mouse, reaches no handler.
        if (!capture.down) break;
        data.delta = e.position - capture.last_position;
        capture.last_position = e.position;
        Send(capture.pressed.get(), [&](PointerHandler& h) { h.OnDrag(data); });
        break;
      case PointerPhase::up: {
        if (!capture.down) break;
        data.delta = e.position - capture.last_position;
        GameObject* pressed = capture.pressed.get();
        // The capture is released before any handler runs, so a Repress called from OnPointerUp
        // finds the pointer up and does nothing.
        capture.down = false;
        capture.pressed = nullptr;
        Send(pressed, [&](PointerHandler& h) { h.OnPointerUp(data); });
        // This hit test comes after OnPointerUp, so a handler that hides or covers the object
        // there also prevents the click.
        if (pressed && HandlerObject(HitTest(world, e.position)) == pressed) {
          Send(pressed, [&](PointerHandler& h) { h.OnPointerClick(data); });
        }
        break;
      }
    }
  }
}

bool UiEventSystem::Repress(World& world, int pointer) {
  const auto it = captures_.find(pointer);
  if (it == captures_.end() || !it->second.down) return false;
  PointerCapture& capture = it->second;
  // Tests where the pointer went down, not where it is now, so a drag that has wandered off does
  // not change the target.
  GameObject* now = HandlerObject(HitTest(world, capture.press_position));
  GameObject* before = capture.pressed.get();
  if (now == before) return false;
  PointerEventData data;
  data.pointer = pointer;
  data.position = capture.last_position;
  data.press_position = capture.press_position;
  data.press_camera = Camera::Main(world);
  // Stored before the handlers run, so a nested Repress compares against the new target. The old
  // object gets an up without a click.
  capture.pressed = now;
  Send(before, [&](PointerHandler& h) { h.OnPointerUp(data); });
  Send(now, [&](PointerHandler& h) { h.OnPointerDown(data); });
  return true;
}

}  // namespace kestrin
