/*
 * Adds AdManager to the component registry under the name "AdManager".
 */
#include "ads/ad_manager.h"
#include "game_components.h"

namespace kestrin {

void RegisterAdsComponents(ComponentRegistry& registry) { registry.Register<AdManager>("AdManager"); }

}  // namespace kestrin
