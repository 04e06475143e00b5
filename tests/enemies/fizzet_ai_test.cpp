// The enemy shot: aiming on its first unpaused frame, straight mode, fixed
// directions from the launchers, the pause, and removal outside the view.
#include "enemies/fizzet_ai.h"

#include <gtest/gtest.h>

#include "enemies/ai_utility.h"
#include "frontend/menu_controller.h"
#include "game_scene_fixture.h"
#include "platform/content/content.h"

namespace kestrin {
namespace {

class FizzetAITest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    menu = world.CreateObject("Menu")->AddComponent<MenuController>();
    player = world.CreateObject("Craft");
    player->set_tag("Player");
    player->set_position({3, 1});
    AddTemplate(
        R"({"name": "Shot", "components": {"FizzetAI": {"projectile_speed": 0.1}, "AIUtility": {}}})");
  }
  FizzetAI* Fire(Vec3 at, bool straight = false) {
    GameObject* o = Instantiate(world, FindTemplate("Shot"), at);
    auto* shot = o->GetComponent<FizzetAI>();
    shot->shoot_straight = straight;
    return shot;
  }
  static void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
  }
  MenuController* menu = nullptr;
  GameObject* player = nullptr;
};

TEST_F(FizzetAITest, AimsOnItsFirstFrameAndMovesFromTheSecond) {
  FizzetAI* shot = Fire({0, 5});
  Step();
  EXPECT_EQ(shot->ai_state, FizzetAI::AIState::main);
  EXPECT_EQ(shot->position(), Vec3(0, 5, 0)) << "the aiming frame does not move";
  ExpectNear(shot->movement_vector, {0.6f, -0.8f, 0});
  Step();
  ExpectNear(shot->position(), {0.06f, 4.92f, 0});
  player->set_position({-3, 9});  // aimed once: later moves of the craft do not turn it
  Step();
  ExpectNear(shot->position(), {0.12f, 4.84f, 0});
}

TEST_F(FizzetAITest, StraightShotsAimOnlyUpOrDown) {
  struct Case {
    Vec3 player;
    float dy;
  } cases[] = {{{3, 1}, -0.1f}, {{-4, 1}, -0.1f}, {{2, 7}, 0.1f}, {{2, 5}, 0.0f}};
  for (const Case& c : cases) {
    player->set_position(c.player);
    FizzetAI* shot = Fire({0, 5}, true);
    Steps(3);
    ExpectNear(shot->position(), {0, 5 + 2 * c.dy, 0});
    world.Destroy(&shot->game_object());
  }
}

TEST_F(FizzetAITest, ShotOnItsTargetStaysPut) {
  FizzetAI* shot = Fire({3, 1});
  Steps(4);
  EXPECT_EQ(shot->position(), Vec3(3, 1, 0));
}

TEST_F(FizzetAITest, GivenDirectionIsKeptAndNeverReAimed) {
  FizzetAI* shot = Fire({0, 0});
  shot->SetMovementVector({3, 4, 0});
  EXPECT_TRUE(shot->bypass_targeting);
  ExpectNear(shot->movement_vector, {0.6f, 0.8f, 0});
  Steps(3);
  ExpectNear(shot->position(), {0.12f, 0.16f, 0});
}

TEST_F(FizzetAITest, PausedShotNeitherAimsNorMovesAndAimsAfterThePause) {
  FizzetAI* shot = Fire({0, 5});
  menu->Toggle();
  Steps(3);
  EXPECT_EQ(shot->ai_state, FizzetAI::AIState::aim);
  player->set_position({0, 1});
  menu->Toggle();
  Step();
  ExpectNear(shot->movement_vector, {0, -1, 0});
  Step();
  menu->Toggle();
  Steps(5);
  ExpectNear(shot->position(), {0, 4.9f, 0});
}

TEST_F(FizzetAITest, LeavesOnceMoreThanOneUnitOutsideTheViewUnlessHeadingBack) {
  // Flying down out of the bottom (y -8): removed once below -9.
  FizzetAI* leaving = Fire({0, -8.75f});
  leaving->SetMovementVector({0, -1, 0});
  leaving->projectile_speed = 0.1f;
  // Created above the top and flying down into the view: kept.
  FizzetAI* entering = Fire({0, 10});
  entering->SetMovementVector({0, -1, 0});
  Ref<GameObject> leaving_object = &leaving->game_object();
  Steps(3);  // one aiming frame, then -8.85 and -8.95
  EXPECT_TRUE(leaving_object) << "still within 1 unit after two steps";
  Step();  // -9.05: more than 1 unit below the bottom
  EXPECT_FALSE(leaving_object);
  EXPECT_TRUE(entering->is_active_and_enabled());
  ExpectNear(entering->position(), {0, 9.7f, 0});
}

}  // namespace
}  // namespace kestrin
