#pragma once
// The reticule the craft carries ahead of itself, where its bombs burst;
// the bomb markers are placed at its position. It shows reticule_highlit
// while its trigger area touches a hidden target whose highlight_reticule is
// set, and reticule_default once it stops touching one. Other contacts
// leave the sprite as it is.
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/draw/sprite_renderer.h"
#include "shared/craft.h"

namespace kestrin {

class ReticuleHighlighter : public Reticule {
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
  void OnContactBegin(TriggerArea& other) override;
  void OnContactEnd(TriggerArea& other) override;
};

}  // namespace kestrin
