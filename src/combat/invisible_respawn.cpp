/*
 * Creates the replacement when a marked object is destroyed.
 */
#include "combat/invisible_respawn.h"

#include "platform/content/content.h"
#include "platform/core/world.h"

namespace kestrin {

// Starts cleared, so the mark must be set after creation.
void InvisibleRespawn::OnCreate() { do_respawn = false; }

void InvisibleRespawn::OnDestroy() {
  if (do_respawn) Instantiate(world(), Respawn, game_object().position());
}

}  // namespace kestrin
