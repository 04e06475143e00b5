/*
 * Finds the main camera and converts points between world, viewport and screen pixels for a view
 * centred on the camera's position. The screen conversions only scale by the screen size and lean
 * on the viewport ones, so the view's extent enters in one place. In viewport and screen points, z
 * is the distance from the camera's own z.
 */
#include "platform/ui/camera.h"

#include <string>

#include "platform/core/world.h"

namespace kestrin {

Camera* Camera::Main(const World& world) {
  static const std::string kTag = "MainCamera";
  Camera* found = nullptr;
  // A tagged object without an enabled camera does not end the search; the next one is tried.
  world.ObjectsWithTag(kTag).FindFirst([&](GameObject* o) {
    if (!o->active_in_hierarchy()) return false;
    Camera* c = o->GetComponent<Camera>();
    if (c && c->enabled()) found = c;
    return found != nullptr;
  });
  return found;
}

float Camera::aspect() const {
  const World& w = world();
  // A screen with no height counts as square, which avoids dividing by zero.
  return w.screen_height() > 0 ? static_cast<float>(w.screen_width()) / static_cast<float>(w.screen_height())
                               : 1.0f;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  const Vec3 p = position();
  // With orthographic_size 8 on a 450 x 800 screen, half_width is 4.5, so viewport x = 1 lands at
  // p.x + 4.5.
  return {p.x + (v.x - 0.5f) * 2.0f * half_width(), p.y + (v.y - 0.5f) * 2.0f * orthographic_size, p.z + v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  const Vec3 p = position();
  return {(w.x - p.x) / (2.0f * half_width()) + 0.5f, (w.y - p.y) / (2.0f * orthographic_size) + 0.5f,
          w.z - p.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  const float w = static_cast<float>(world().screen_width());
  const float h = static_cast<float>(world().screen_height());
  return ViewportToWorldPoint({s.x / w, s.y / h, s.z});
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  const Vec3 v = WorldToViewportPoint(p);
  return {v.x * static_cast<float>(world().screen_width()), v.y * static_cast<float>(world().screen_height()),
          v.z};
}

}  // namespace kestrin
