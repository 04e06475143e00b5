#pragma once
// Keeps a spawner's object drifting up and down within a band, so that the
// groups it creates do not all start at one height. Each frame it steps by
// move_speed (world units per frame, no frame-time factor; the sign is the
// direction), turning back when the object is not strictly inside
// (min_y_boundary, max_y_boundary) before the step, and also at random
// moments, interval_to_switch_direction +/- jitter seconds apart. Outside
// the band it therefore swings by one step, frame by frame. It does not
// consult the pause.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class SpawnerDisplacer : public Component {
 public:
  float max_y_boundary = 0.0f;
  float min_y_boundary = 0.0f;
  float interval_to_switch_direction = 0.0f;
  float jitter = 0.0f;
  float move_speed = 0.0f;

  static void Bind(Binding<SpawnerDisplacer>& b) {
    b.Field("max_y_boundary", &SpawnerDisplacer::max_y_boundary);
    b.Field("min_y_boundary", &SpawnerDisplacer::min_y_boundary);
    b.Field("interval_to_switch_direction", &SpawnerDisplacer::interval_to_switch_direction);
    b.Field("jitter", &SpawnerDisplacer::jitter);
    b.Field("move_speed", &SpawnerDisplacer::move_speed);
    b.State("time_since_last_direction_change", &SpawnerDisplacer::time_since_last_direction_change);
  }

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void MoveMyAss();
  void HandleDirectionSwitch();
  float NextInterval();

  // Counts down to the next random reversal.
  float time_since_last_direction_change = 0.0f;
};

}  // namespace kestrin
