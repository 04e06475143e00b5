#pragma once
// A small scene for the enemy behaviours: the game's camera (view from
// (-4.5, -8) to (4.5, 8)), a pause menu, a craft tagged "Player" with a
// PlayerController (so enemy launchers fire), a plain enemy shot template
// "Shot", and helpers to make an enemy from a template text and to script
// the random numbers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/fizzet_ai.h"
#include "frontend/menu_controller.h"
#include "game_scene_fixture.h"
#include "platform/core/random.h"
#include "player/player_controller.h"

namespace kestrin::testing {

class EnemyTest : public GameSceneTest {
 protected:
  void SetUp() override {
    menu = world.CreateObject("Menu")->AddComponent<MenuController>();
    AddTemplate(
        R"({"name": "Shot", "components": {"FizzetAI": {"projectile_speed": 0.1}, "AIUtility": {}}})");
  }
  // Created before the enemies, so their toolkits know it.
  GameObject* MakeCraft(Vec3 at, bool in_play = true) {
    GameObject* craft = world.CreateObject("Craft");
    craft->set_tag("Player");
    craft->set_position(at);
    if (in_play) craft->AddComponent<PlayerController>();
    return craft;
  }
  // An enemy from `components` (the JSON of its components); its toolkit
  // launches "Shot".
  GameObject* MakeEnemy(const std::string& name, const std::string& components, Vec3 at) {
    AddTemplate(R"({"name": ")" + name + R"(", "components": {"AIUtility": {"projectile_prefab": "Shot"}, )" +
                components + "}}");
    return Instantiate(world, FindTemplate(name), at);
  }
  ScriptedRandom& Script() {
    auto r = std::make_unique<ScriptedRandom>();
    ScriptedRandom* raw = r.get();
    world.set_random(std::move(r));
    return *raw;
  }
  int Shots() const { return static_cast<int>(world.FindObjectsOfType<FizzetAI>().size()); }

  MenuController* menu = nullptr;
};

}  // namespace kestrin::testing
