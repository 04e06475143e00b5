#include "game_components.h"

namespace kestrin {

void RegisterCombatComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
