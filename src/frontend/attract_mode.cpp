#include "frontend/attract_mode.h"

#include "autopilot/autopilot.h"
#include "platform/core/replay_desk.h"
#include "platform/core/world.h"

namespace kestrin {

// Idle time is counted in unscaled frame time: the title never pauses.
void AttractMode::Update() {
  if (world().input().player_acted()) {
    idle_time = 0.0f;
    return;
  }
  idle_time += world().unscaled_delta_time();
  if (idle_time > idle_seconds) {
    idle_time = 0.0f;
    ReplayDesk& desk = ReplayDesk::Of(world());
    if (desk.AttractShowsBest()) {
      desk.RequestWatch(ReplayDesk::kAttract);
    } else {
      Autopilot::Of(world()).EngageAttract(world(), banner_prefab);
    }
  }
}

}  // namespace kestrin
