/*
 * Update first steps the object, turning at the band's edges, then runs the countdown that may
 * turn it again; both act through the sign of move_speed.
 */
#include "spawning/spawner_displacer.h"

#include "platform/core/world.h"

namespace kestrin {

// An interval of 5 with a jitter of 2 gives 3 to 7 seconds.
float SpawnerDisplacer::NextInterval() {
  return interval_to_switch_direction + world().random().Range(-jitter, jitter);
}

void SpawnerDisplacer::OnCreate() { time_since_last_direction_change = NextInterval(); }

void SpawnerDisplacer::Update() {
  MoveMyAss();
  HandleDirectionSwitch();
}

void SpawnerDisplacer::MoveMyAss() {
  const float y = position().y;
  if (!(y > min_y_boundary) || !(y < max_y_boundary)) move_speed = -move_speed;
  set_position(position() + Vec3{0.0f, move_speed, 0.0f});
}

void SpawnerDisplacer::HandleDirectionSwitch() {
  time_since_last_direction_change -= world().delta_time();
  if (time_since_last_direction_change < 0.0f) {
    move_speed = -move_speed;
    time_since_last_direction_change = NextInterval();
  }
}

}  // namespace kestrin
