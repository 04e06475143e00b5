#pragma once
// Loads the scene named `sceneName` from an on-screen button: the ad
// manager's second interstitial is shown first (when there is an ad
// manager), then the load is requested; it takes effect at the end of the
// frame.
#include <string>
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class Content;

class SceneLoader : public Component {
 public:
  std::string sceneName;

  void SceneLoad();

  // --validate: every SceneLoader and SceneKeyLoader of the content names a
  // scene of the build list (a button that names none would do nothing).
  static void ValidateSceneNames(const Content& content, std::vector<std::string>& errors);

  static void Bind(Binding<SceneLoader>& b) {
    b.Field("sceneName", &SceneLoader::sceneName);
    b.Operation("SceneLoad", &SceneLoader::SceneLoad);
  }
};

}  // namespace kestrin
