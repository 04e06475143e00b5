/*
 * Adds up frame time and flips the label once the sum exceeds the delay, then restarts from zero,
 * dropping the excess.
 */
#include "player/blinker.h"

#include "platform/core/world.h"

namespace kestrin {

void Blinker::Start() {
  player_indicator = GetComponent<TextLabel>();
  time_since_switch = 0.0f;
}

void Blinker::Update() {
  time_since_switch += world().delta_time();
  if (state_switch_delay < time_since_switch) {
    if (player_indicator) player_indicator->set_enabled(!player_indicator->enabled());
    time_since_switch = 0.0f;
  }
}

}  // namespace kestrin
