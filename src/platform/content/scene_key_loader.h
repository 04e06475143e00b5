#pragma once
// Loads a scene when a key goes down: a plain way for a scene to move on to
// the next one (the placeholder title card uses it to start the game).
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/input.h"

namespace kestrin {

class SceneKeyLoader : public Component {
 public:
  Key key = Key::Return;
  int scene_index = 1;

  static void Bind(Binding<SceneKeyLoader>& b) {
    b.Field("key", &SceneKeyLoader::key);
    b.Field("scene_index", &SceneKeyLoader::scene_index);
  }

 protected:
  void Update() override;
};

}  // namespace kestrin
