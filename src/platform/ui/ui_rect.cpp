/*
 * Computes where a rectangle lies on the screen from its anchors, pivot, size and nearest ancestor
 * rectangle, up to the whole screen at the root. Nothing is cached: every call walks up the
 * ancestors again, so changed fields or a new screen size take effect at once.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_event_system.h"

namespace kestrin {

// Called for its side effect: asking for the event system installs it in the world.
void UiRect::Registered() { UiEventSystem::Of(world()); }
namespace {

const UiRect* ParentRect(const UiRect& r) {
  // Ancestors without a rectangle are skipped, so plain grouping objects do not affect the layout.
  for (GameObject* o = r.game_object().parent(); o; o = o->parent()) {
    if (const UiRect* p = o->GetComponent<UiRect>()) return p;
  }
  return nullptr;
}

}  // namespace

ScreenRect UiRect::screen_rect() const {
  ScreenRect parent;
  if (const UiRect* p = ParentRect(*this)) {
    parent = p->screen_rect();
  } else {
    parent = {0.0f, 0.0f, static_cast<float>(world().screen_width()),
              static_cast<float>(world().screen_height())};
  }
  const float min_x = parent.x + parent.width * anchor_min.x;
  const float max_x = parent.x + parent.width * anchor_max.x;
  const float min_y = parent.y + parent.height * anchor_min.y;
  const float max_y = parent.y + parent.height * anchor_max.y;
  const float w = (max_x - min_x) + size.x;
  const float h = (max_y - min_y) + size.y;
  // The anchors' reference point for the pivot, as the pivot splits the span.
  const float ref_x = min_x + (max_x - min_x) * pivot.x;
  // Worked across a 450 wide parent: anchors 0 to 1, size -20, pivot 0.5 and position 0 give width
  // 430, a reference point at 225 and a left edge at 225 - 215 = 10.
  const float ref_y = min_y + (max_y - min_y) * pivot.y;
  const float pivot_x = ref_x + anchored_position.x;
  const float pivot_y = ref_y + anchored_position.y;
  return {pivot_x - w * pivot.x, pivot_y - h * pivot.y, w, h};
}

Vec2 UiRect::rect_size() const {
  const ScreenRect r = screen_rect();
  return {r.width, r.height};
}

bool UiRect::ScreenPointToLocalPoint(Vec2 screen, const Camera*, Vec2& local) const {
  const ScreenRect r = screen_rect();
  local = {screen.x - (r.x + r.width * pivot.x), screen.y - (r.y + r.height * pivot.y)};
  return true;
}

}  // namespace kestrin
