#pragma once
// Moves its object, a piece of the map or something standing on it, by
// scrollSpeed world units along its own y axis every frame (a step per
// frame; negative moves down), and removes it once it is far below the view
// (world y below -80.7), or, moving up, once it is well above the view (world
// y above 16: the view's top is at 8 and nothing that rises comes back). It
// does not consult the pause.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class MapScrollerController : public Component {
 public:
  static constexpr double kRemovalHeight = -80.7;
  static constexpr double kRisingRemovalHeight = 16.0;

  float scrollSpeed = 0.0f;

  static void Bind(Binding<MapScrollerController>& b) {
    b.Field("scrollSpeed", &MapScrollerController::scrollSpeed);
  }

 protected:
  void Update() override;
};

}  // namespace kestrin
