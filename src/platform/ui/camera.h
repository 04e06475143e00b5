#pragma once
// Orthographic camera. The view is 2 * orthographic_size high and as wide as
// the screen's aspect allows (9 x 16 units at 450 x 800). Viewport points
// run from (0, 0) at the bottom left to (1, 1) at the top right; screen
// points are pixels from the bottom left.
#include "platform/core/component.h"

namespace kestrin {

class Camera : public Component {
 public:
  float orthographic_size = 8.0f;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};

  // The first active camera tagged "MainCamera", or null.
  static Camera* Main(const World& world);

  float aspect() const;
  float half_width() const { return orthographic_size * aspect(); }
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;

  template <class B>
  static void Bind(B& b) {
    // Half the view's height in world units: 0 or less shows nothing.
    b.Field("orthographic_size", &Camera::orthographic_size).Range(0.01, 1000);
    b.Field("background", &Camera::background);
  }
};

}  // namespace kestrin
