#include "frontend/scene_loader.h"

#include "platform/core/world.h"

namespace kestrin {

void SceneLoader::SceneLoad() { world().LoadScene(sceneName); }

}  // namespace kestrin
