/*
 * At start, either removes the second drag area or gives each area half of its parent and removes
 * the objects listed for two players.
 */
#include "player/touch_split.h"

#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"
#include "shared/player_count.h"

namespace kestrin {
namespace {

// Stretches the object's rectangle over the horizontal band [from, to] of
// its parent, full height.
void SpanHalf(GameObject* object, float from, float to) {
  // A null object, or one without a UiRect, is left as it is.
  UiRect* rect = object ? object->GetComponent<UiRect>() : nullptr;
  if (!rect) return;
  rect->anchor_min = {from, 0.0f};
  rect->anchor_max = {to, 1.0f};
  rect->size = {0.0f, 0.0f};
  rect->anchored_position = {0.0f, 0.0f};
}

}  // namespace

void TouchSplit::Start() {
  if (StoredPlayerCount(world().store()) < 2) {
    if (second_drag_area) world().Destroy(second_drag_area.get());
    return;
  }
  SpanHalf(first_drag_area.get(), 0.0f, 0.5f);
  SpanHalf(second_drag_area.get(), 0.5f, 1.0f);
  // Activated after it is sized, so it comes into play already limited to its half.
  if (second_drag_area) second_drag_area->SetActive(true);
  for (const Ref<GameObject>& object : hidden_with_two_players) {
    if (object) world().Destroy(object.get());
  }
}

}  // namespace kestrin
