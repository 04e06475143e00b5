/*
 * Chains the subsystem lists into one call; a component added to its subsystem's list needs no
 * change here.
 */
#include "game_components.h"

namespace kestrin {

void RegisterGameComponents(ComponentRegistry& registry) {
  RegisterFlowComponents(registry);
  RegisterPlayerComponents(registry);
  RegisterLevelComponents(registry);
  RegisterSpawningComponents(registry);
  RegisterEnemiesComponents(registry);
  RegisterCombatComponents(registry);
  RegisterFrontendComponents(registry);
  RegisterAdsComponents(registry);
}

}  // namespace kestrin
