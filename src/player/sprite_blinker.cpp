#include "player/sprite_blinker.h"

#include "platform/core/world.h"
#include "player/player_sprite.h"

namespace kestrin {

SpriteRenderer* SpriteBlinker::FindPlayerSprite() const {
  for (SpriteRenderer* r : game_object().GetComponentsInChildren<SpriteRenderer>(true)) {
    if (r->GetComponent<PlayerSprite>()) return r;
  }
  return nullptr;
}

void SpriteBlinker::Start() {
  child_sprite = FindPlayerSprite();
  time_since_switch = 0.0f;
}

void SpriteBlinker::Update() {
  time_since_switch += world().delta_time();
  if (state_switch_delay < time_since_switch) {
    if (child_sprite) child_sprite->set_enabled(!child_sprite->enabled());
    time_since_switch = 0.0f;
  }
}

void SpriteBlinker::OnDisable() {
  // Also before the first Start (a craft whose blinking is switched off at
  // once): look the picture up then.
  if (!child_sprite) child_sprite = FindPlayerSprite();
  if (child_sprite) child_sprite->set_enabled(true);
}

}  // namespace kestrin
