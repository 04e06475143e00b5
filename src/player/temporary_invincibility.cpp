/*
 * Sums frame time from Start and, once the period is exceeded, switches the area on again in every
 * later frame.
 */
#include "player/temporary_invincibility.h"

#include "platform/core/world.h"

namespace kestrin {

void TemporaryInvincibility::Start() {
  time_invincible = 0.0f;
  bob = GetComponent<CircleArea>();
  if (bob) bob->set_enabled(false);
}

void TemporaryInvincibility::Update() {
  time_invincible += world().delta_time();
  if (invincibility_period < time_invincible && bob) bob->set_enabled(true);
}

}  // namespace kestrin
