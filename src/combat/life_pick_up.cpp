#include "combat/life_pick_up.h"

#include "flow/life_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "player/player_controller.h"

namespace kestrin {

void LifePickUp::OnContactBegin(TriggerArea& other) {
  const PlayerController* craft = other.game_object().GetComponent<PlayerController>();
  if (!craft || picked_up) return;
  picked_up = true;
  Log::Write("CHECK!");
  // The first tracker of the craft's player decides, at the limit or not.
  if (LifeController* lives = LifeController::Of(world(), craft->owner)) lives->GrantExtraLife();
  world().Destroy(&game_object(), kRemovalDelay);
}

}  // namespace kestrin
