#include "game_components.h"

namespace kestrin {

void RegisterFlowComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
