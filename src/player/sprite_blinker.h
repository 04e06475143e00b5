#pragma once
// Blinks the craft's picture (the sprite renderer on the object marked with
// PlayerSprite) while enabled: shown and hidden in turn, every
// state_switch_delay seconds. Disabling it always leaves the picture shown.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/draw/sprite_renderer.h"

namespace kestrin {

class SpriteBlinker : public Component {
 public:
  Ref<SpriteRenderer> child_sprite;
  float state_switch_delay = 0.0f;
  float time_since_switch = 0.0f;

  static void Bind(Binding<SpriteBlinker>& b) {
    b.Field("state_switch_delay", &SpriteBlinker::state_switch_delay);
    b.State("child_sprite", &SpriteBlinker::child_sprite);
    b.State("time_since_switch", &SpriteBlinker::time_since_switch);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  SpriteRenderer* FindPlayerSprite() const;
};

}  // namespace kestrin
