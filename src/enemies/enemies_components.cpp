#include "game_components.h"

namespace kestrin {

void RegisterEnemiesComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
