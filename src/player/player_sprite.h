#pragma once
// Marks the object whose sprite renderer is the craft's picture, the one
// that SpriteBlinker blinks.
#include "platform/binding.h"
#include "platform/component.h"

namespace kestrin {

class PlayerSprite : public Component {
 public:
  static void Bind(Binding<PlayerSprite>&) {}
};

}  // namespace kestrin
