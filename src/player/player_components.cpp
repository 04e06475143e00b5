/*
 * Ties the player component classes to the string names under which the registry passed in knows
 * them.
 */
#include "game_components.h"
#include "player/blinker.h"
#include "player/joystick.h"
#include "player/player_controller.h"
#include "player/player_indicator.h"
#include "player/player_manager.h"
#include "player/player_move_controller.h"
#include "player/player_mover.h"
#include "player/player_sprite.h"
#include "player/sprite_blinker.h"
#include "player/temporary_invincibility.h"
#include "player/touch_controls.h"
#include "player/touch_split.h"

namespace kestrin {

void RegisterPlayerComponents(ComponentRegistry& registry) {
  // The string is written out apart from the C++ class name, so renaming a class does not change
  // the name it is registered under. PlayerSprite binds no fields but is registered too, because
  // SpriteBlinker finds the picture by it.
  registry.Register<PlayerController>("PlayerController");
  registry.Register<SpriteBlinker>("SpriteBlinker");
  registry.Register<PlayerSprite>("PlayerSprite");
  registry.Register<TemporaryInvincibility>("TemporaryInvincibility");
  registry.Register<PlayerIndicator>("PlayerIndicator");
  registry.Register<Blinker>("Blinker");
  registry.Register<Joystick>("Joystick");
  registry.Register<PlayerMoveController>("PlayerMoveController");
  registry.Register<PlayerMover>("PlayerMover");
  registry.Register<PlayerManager>("PlayerManager");
  registry.Register<TouchControls>("TouchControls");
  registry.Register<TouchSplit>("TouchSplit");
}

}  // namespace kestrin
