#include "frontend/scene_loader.h"

#include "platform/world.h"

namespace kestrin {

void SceneLoader::SceneLoad() { world().LoadScene(sceneName); }

}  // namespace kestrin
