#include "game_components.h"

namespace kestrin {

void RegisterPlayerComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
