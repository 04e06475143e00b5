#include "game_components.h"

namespace kestrin {

void RegisterAdsComponents(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace kestrin
