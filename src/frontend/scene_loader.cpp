/*
 * Requests the scene load after the interstitial, which is skipped when the manager or its ad is
 * missing.
 */
#include "frontend/scene_loader.h"

#include "platform/core/world.h"
#include "ads/ad_manager.h"

namespace kestrin {

void SceneLoader::SceneLoad() {
  if (AdManager::instance && AdManager::instance->interstitialStill_ad) {
    AdManager::instance->interstitialStill_ad->Show();
  }
  world().LoadScene(sceneName);
}

}  // namespace kestrin
