#pragma once
// Marks the object whose sprite renderer is the craft's picture, the one
// that SpriteBlinker blinks.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class PlayerSprite : public Component {
 public:
  static void Bind(Binding<PlayerSprite>&) {}
};

}  // namespace kestrin
