#include "game_components.h"

namespace kestrin {

void RegisterLevelComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
