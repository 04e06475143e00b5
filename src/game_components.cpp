#include "game_components.h"

namespace kestrin {

void RegisterGameComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
