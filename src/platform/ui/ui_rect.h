#pragma once
// A rectangle of the user interface, laid out on the screen canvas (the
// game's screen size, 450 x 800; pixels from the bottom left, y up) or in
// its nearest ancestor's UiRect:
//   - the anchors are fractions of the parent rectangle (min and max; equal
//     anchors pin a point, different ones stretch between them);
//   - `size` is the size when the anchors are equal, and what is added to
//     the anchors' span when they differ;
//   - `anchored_position` places the pivot relative to the anchors' point;
//   - `pivot` is the point of the rectangle itself, fractions from its
//     bottom left, that the rectangle sits on.
// Text labels and images on the object are drawn in it; it receives pointer
// events for the object's PointerHandlers while `raycast_target` is set.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

struct ScreenRect {
  float x = 0.0f;  // left
  float y = 0.0f;  // bottom
  float width = 0.0f;
  float height = 0.0f;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

class UiRect : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 anchored_position;
  Vec2 size{100.0f, 100.0f};
  Vec2 pivot{0.5f, 0.5f};
  bool raycast_target = true;

  // Where the rectangle is on the screen, in screen pixels.
  ScreenRect screen_rect() const;
  // Width and height.
  Vec2 rect_size() const;
  // A screen point in this rectangle's local plane: relative to its pivot,
  // in canvas units. False when it cannot be converted (never, for a screen
  // canvas; the camera is accepted for callers that pass the press camera).
  bool ScreenPointToLocalPoint(Vec2 screen, const class Camera* camera, Vec2& local) const;

  template <class B>
  static void Bind(B& b) {
    b.Field("anchor_min", &UiRect::anchor_min);
    b.Field("anchor_max", &UiRect::anchor_max);
    b.Field("anchored_position", &UiRect::anchored_position);
    b.Field("size", &UiRect::size);
    b.Field("pivot", &UiRect::pivot);
    b.Field("raycast_target", &UiRect::raycast_target);
  }

 private:
  // Installs the world's pointer routing (UiEventSystem).
  void Registered() override;
};

}  // namespace kestrin
