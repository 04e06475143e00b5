#include "game_components.h"

namespace kestrin {

void RegisterFrontendComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
