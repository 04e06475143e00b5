#pragma once
// Slides the repeating picture of the TiledBackground on its object: the
// texture offset grows by ScrollSpeed repeats a second (scaled by frame
// time), so the picture flows down past the view. It does not consult the
// pause: the background keeps flowing in a paused game.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class BGscroll : public Component {
 public:
  float ScrollSpeed = 0.5f;

  static void Bind(Binding<BGscroll>& b) {
    b.Field("ScrollSpeed", &BGscroll::ScrollSpeed);
    b.State("Target_Offset", &BGscroll::Target_Offset);
  }

 protected:
  void Update() override;

 private:
  float Target_Offset = 0.0f;
};

}  // namespace kestrin
