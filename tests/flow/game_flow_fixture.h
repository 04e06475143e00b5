#pragma once
// The game scene's flow objects built in code: pause menu, lives trackers,
// the game-over display and the game controller, with the craft templates.
#include <string>

#include "flow/game_controller.h"
#include "flow/life_controller.h"
#include "flow/life_icon.h"
#include "enemies/ai_utility.h"
#include "frontend/menu_controller.h"
#include "game_scene_fixture.h"
#include "player/player_controller.h"

namespace kestrin::testing {

class GameFlowTest : public GameSceneTest {
 protected:
  void AddFlowTemplates() {
    AddCraftTemplates();
    std::string second = kCraftTemplate;
    second.replace(second.find("\"Player1\""), 9, "\"Player2\"");
    second.replace(second.find("\"move_up\""), 0, "\"owner\": \"p2\", ");
    AddTemplate(second);
    AddTemplate(R"({"name": "LifeIcon", "components": {"LifeIcon": {}}})");
  }
  LifeController* MakeTracker(const std::string& name, LifeController::Owner owner, int lives,
                              int limit = 5) {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<AIUtility>();
    auto* lc = o->AddComponent<LifeController>();
    lc->owner = owner;
    lc->starting_life_count = lives;
    lc->life_limit = limit;
    lc->kestrin_life_prefab = FindTemplate("LifeIcon");
    return lc;
  }
  // The usual scene: menu, first tracker with three lives, display, controller.
  // With two players the store says so and the second tracker has one life.
  void BuildScene(float respawn_delay = 1.0f, int players = 1) {
    AddFlowTemplates();
    if (players == 2) world.store().SetInt(GameController::kPlayerCountKey, 2);
    menu = world.CreateObject("Menu")->AddComponent<MenuController>();
    p1 = MakeTracker("LifeTrackerP1", LifeController::Owner::p1, 3);
    if (players == 2) p2 = MakeTracker("LifeTrackerP2", LifeController::Owner::p2, 1);
    game_over_text = world.CreateObject("GameOverText");
    game_over_text->SetActive(false);
    gc = world.CreateObject("GameController")->AddComponent<GameController>();
    gc->escape_menu = Key::Escape;
    gc->continue_after_game_over = Key::Return;
    gc->player1_prefab = FindTemplate("Player1");
    gc->player2_prefab = FindTemplate("Player2");
    gc->GameOverText = game_over_text;
    gc->player_respawn_delay = respawn_delay;
  }

  std::vector<PlayerController*> Crafts() { return world.FindObjectsOfType<PlayerController>(); }
  PlayerController* Craft(LifeController::Owner owner) {
    for (PlayerController* pc : Crafts()) {
      if (pc->owner == owner && !pc->game_object().destroy_requested()) return pc;
    }
    return nullptr;
  }
  int Icons(LifeController::Owner owner) {
    int n = 0;
    for (LifeIcon* icon : world.FindObjectsOfType<LifeIcon>()) {
      if (icon->owner == owner && !icon->game_object().destroy_requested()) ++n;
    }
    return n;
  }
  // What a deadly shot does to a craft: destroy it and report the death.
  void Kill(LifeController::Owner owner) {
    PlayerController* craft = Craft(owner);
    ASSERT_NE(craft, nullptr);
    world.Destroy(&craft->game_object());
    (owner == LifeController::Owner::p1 ? p1 : p2)->PlayerIsDead();
  }

  MenuController* menu = nullptr;
  LifeController* p1 = nullptr;
  LifeController* p2 = nullptr;
  GameObject* game_over_text = nullptr;
  GameController* gc = nullptr;
};

}  // namespace kestrin::testing
