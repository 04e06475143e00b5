#pragma once
// A surface covered by a repeating picture whose texture offset can be set,
// for backgrounds that flow past: offset (0, 0.5) shows the picture moved
// down by half a repeat. Drawn with the sprite renderers, by z and then
// sorting order; hidden while disabled.
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class TiledBackground : public Component {
 public:
  const Sprite* sprite = nullptr;
  Color color;
  int sorting_order = 0;
  // World units covered, centred on the object (times its scale). (0, 0)
  // covers the main camera's whole view.
  Vec2 size;
  // Repeats of the picture across `size`, each way.
  Vec2 tiling{1.0f, 1.0f};
  // Texture coordinates: 1 is one whole repeat. Grows without bound as a
  // scroller adds to it; only its fraction matters.
  Vec2 texture_offset;

  template <class B>
  static void Bind(B& b) {
    b.Field("sprite", &TiledBackground::sprite);
    b.Field("color", &TiledBackground::color);
    b.Field("sorting_order", &TiledBackground::sorting_order);
    b.Field("size", &TiledBackground::size);
    b.Field("tiling", &TiledBackground::tiling);
    b.Field("texture_offset", &TiledBackground::texture_offset);
  }
};

}  // namespace kestrin
