#pragma once
// A picture or a plain coloured area filling the UiRect on its object: the
// sprite stretched to the rectangle, or, without a sprite, the colour alone
// (panels, the joystick's ring and knob, button faces). Drawn in the user
// interface, above the world, by sorting order; hidden while disabled.
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class UiImage : public Component {
 public:
  const Sprite* sprite = nullptr;
  Color color;
  int sorting_order = 0;

  template <class B>
  static void Bind(B& b) {
    b.Field("sprite", &UiImage::sprite);
    b.Field("color", &UiImage::color);
    b.Field("sorting_order", &UiImage::sorting_order);
  }
};

}  // namespace kestrin
