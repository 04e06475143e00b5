/*
 * Compares each position with the one from the last frame it handled, to tell objects leaving the
 * view from those flying in.
 */
#include "enemies/stray_remover.h"

#include "enemies/ai_utility.h"
#include "platform/core/world.h"

namespace kestrin {

void StrayRemover::Bind(Binding<StrayRemover>& b) {
  b.Field("padding", &StrayRemover::padding);
  b.State("ai_util", &StrayRemover::ai_util);
}

void StrayRemover::OnCreate() { ai_util = GetComponent<AIUtility>(); }

void StrayRemover::Update() {
  if (!ai_util || ai_util->is_paused() || !ai_util->bounds_have_been_calculated) return;
  const Vec3 p = position();
  const Vec3 step = p - last_position_;
  const bool moved = has_last_position_ && (step.x != 0.0f || step.y != 0.0f);
  // Stored before the early return, so the first frame, which has nothing to compare with, still
  // gives the next one a reference.
  last_position_ = p;
  has_last_position_ = true;
  if (!moved) return;
  const Vec3 low = ai_util->bounds_bottom_left;
  const Vec3 high = ai_util->bounds_top_right;
  // With low.x at -5 and a padding of 2, an object at x -7.5 counts as gone on this side when
  // step.x is -0.1 or 0, but not when it is 0.1.
  const bool gone = (p.x < low.x - padding && step.x <= 0.0f) || (p.x > high.x + padding && step.x >= 0.0f) ||
                    (p.y < low.y - padding && step.y <= 0.0f) || (p.y > high.y + padding && step.y >= 0.0f);
  if (gone) world().Destroy(&game_object());
}

}  // namespace kestrin
