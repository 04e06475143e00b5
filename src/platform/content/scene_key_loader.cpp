/*
 * Checks one key every frame and requests a scene when it goes down.
 */
#include "platform/content/scene_key_loader.h"

#include "platform/core/world.h"

namespace kestrin {

void SceneKeyLoader::Update() {
  if (world().input().GetKeyDown(key)) world().LoadScene(scene_index);
}

}  // namespace kestrin
