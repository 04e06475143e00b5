/*
 * Binds the level subsystem's component classes to the strings by which content refers to them, so
 * renaming a class is harmless while changing a string cuts off content that uses it.
 */
#include "game_components.h"
#include "level/bg_scroll.h"
#include "level/level_loader.h"
#include "level/map_scroller.h"
#include "level/map_scroller_controller.h"
#include "level/map_switch.h"
#include "level/music_director.h"

namespace kestrin {

void RegisterLevelComponents(ComponentRegistry& registry) {
  registry.Register<LevelLoader>("LevelLoader");
  registry.Register<MapScroller>("MapScroller");
  registry.Register<MapScrollerController>("MapScrollerController");
  registry.Register<BGscroll>("BGscroll");
  registry.Register<MapSwitch>("MapSwitch");
  registry.Register<MusicDirector>("MusicDirector");
}

}  // namespace kestrin
