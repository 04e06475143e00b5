#include "game_components.h"
#include "player/blinker.h"
#include "player/player_controller.h"
#include "player/player_indicator.h"
#include "player/player_sprite.h"
#include "player/sprite_blinker.h"
#include "player/temporary_invincibility.h"

namespace kestrin {

void RegisterPlayerComponents(ComponentRegistry& registry) {
  registry.Register<PlayerController>("PlayerController");
  registry.Register<SpriteBlinker>("SpriteBlinker");
  registry.Register<PlayerSprite>("PlayerSprite");
  registry.Register<TemporaryInvincibility>("TemporaryInvincibility");
  registry.Register<PlayerIndicator>("PlayerIndicator");
  registry.Register<Blinker>("Blinker");
}

}  // namespace kestrin
