#include "game_components.h"

namespace kestrin {

void RegisterSpawningComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
