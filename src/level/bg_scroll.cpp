/*
 * Accumulates the scroll offset each frame, with or without a background present, and writes it as
 * the vertical texture offset.
 */
#include "level/bg_scroll.h"

#include "platform/core/world.h"
#include "platform/draw/tiled_background.h"

namespace kestrin {

void BGscroll::Update() {
  Target_Offset += world().delta_time() * ScrollSpeed;
  if (TiledBackground* background = GetComponent<TiledBackground>()) {
    background->texture_offset = {0.0f, Target_Offset};
  }
}

}  // namespace kestrin
