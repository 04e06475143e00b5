#pragma once
// The reticule the craft carries ahead of itself: bombs land under it, and
// the craft's bomb markers are placed at its position.
// Its highlight over hidden targets is still to come with those targets;
// for now it keeps the sprite renderer that the highlight will switch.
#include "platform/assets.h"
#include "platform/binding.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"

namespace kestrin {

class ReticuleHighlighter : public Component {
 public:
  const Sprite* reticule_default = nullptr;
  const Sprite* reticule_highlit = nullptr;
  Ref<SpriteRenderer> sprite_renderer;

  static void Bind(Binding<ReticuleHighlighter>& b) {
    b.Field("reticule_default", &ReticuleHighlighter::reticule_default);
    b.Field("reticule_highlit", &ReticuleHighlighter::reticule_highlit);
    b.State("sprite_renderer", &ReticuleHighlighter::sprite_renderer);
  }

 protected:
  void OnCreate() override;
};

}  // namespace kestrin
