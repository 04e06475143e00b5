#pragma once
#include "platform/content/binding.h"

namespace kestrin {

// Registers every game component by its class name, so content can use it.
void RegisterGameComponents(ComponentRegistry& registry);

// One list per subsystem; each lives in src/<subsystem>/<subsystem>_components.cpp.
void RegisterFlowComponents(ComponentRegistry& registry);
void RegisterPlayerComponents(ComponentRegistry& registry);
void RegisterLevelComponents(ComponentRegistry& registry);
void RegisterSpawningComponents(ComponentRegistry& registry);
void RegisterEnemiesComponents(ComponentRegistry& registry);
void RegisterCombatComponents(ComponentRegistry& registry);
void RegisterFrontendComponents(ComponentRegistry& registry);
void RegisterAdsComponents(ComponentRegistry& registry);

}  // namespace kestrin
