#pragma once
// Shows a sprite at its object's position. Drawn back to front: larger z is
// farther, then lower sorting_order first. Hidden while disabled.
#include "platform/content/assets.h"
#include "platform/core/component.h"

namespace kestrin {

class SpriteRenderer : public Component {
 public:
  const Sprite* sprite = nullptr;
  Color color;
  int sorting_order = 0;
  bool flip_x = false;
  bool flip_y = false;

  template <class B>
  static void Bind(B& b) {
    b.Field("sprite", &SpriteRenderer::sprite);
    b.Field("color", &SpriteRenderer::color);
    b.Field("sorting_order", &SpriteRenderer::sorting_order);
    b.Field("flip_x", &SpriteRenderer::flip_x);
    b.Field("flip_y", &SpriteRenderer::flip_y);
  }
};

}  // namespace kestrin
