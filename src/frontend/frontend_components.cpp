/*
 * Enters the menu and title screen component classes in the registry it is given, one call per
 * class, each under a string equal to the class name. It keeps no state of its own.
 */
#include "frontend/attract_mode.h"
#include "frontend/exit_selector.h"
#include "frontend/in_game_menu.h"
#include "frontend/key_hint.h"
#include "frontend/menu_controller.h"
#include "frontend/player_selector.h"
#include "frontend/replay_list.h"
#include "frontend/scene_loader.h"
#include "frontend/settings_menu.h"
#include "frontend/splash_screen_controller.h"
#include "frontend/start_sound.h"
#include "frontend/version_controller.h"
#include "game_components.h"

namespace kestrin {

void RegisterFrontendComponents(ComponentRegistry& registry) {
  registry.Register<MenuController>("MenuController");
  registry.Register<ExitSelector>("ExitSelector");
  registry.Register<InGameMenu>("InGameMenu");
  // SceneLoader::ValidateSceneNames looks up components by this same string, so the two must
  // change together.
  registry.Register<SceneLoader>("SceneLoader");
  registry.Register<SplashScreenController>("SplashScreenController");
  registry.Register<PlayerSelector>("PlayerSelector");
  registry.Register<VersionController>("VersionController");
  registry.Register<StartSound>("StartSound");
  registry.Register<SettingsMenu>("SettingsMenu");
  registry.Register<AttractMode>("AttractMode");
  registry.Register<KeyHint>("KeyHint");
  // QuitButton is declared in key_hint.h beside KeyHint.
  registry.Register<QuitButton>("QuitButton");
  registry.Register<ReplayList>("ReplayList");
}

}  // namespace kestrin
