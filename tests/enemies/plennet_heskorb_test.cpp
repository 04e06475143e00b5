// The plennet's straight flight and its removal once off the screen after
// its first second; the heskorb's steady acceleration; both frozen by the
// pause.
#include <gtest/gtest.h>

#include "enemies/heskorb_ai.h"
#include "enemies/plennet_ai.h"
#include "frontend/menu_controller.h"
#include "game_scene_fixture.h"
#include "platform/content/content.h"

namespace kestrin {
namespace {

class PlennetHeskorbTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    menu = world.CreateObject("Menu")->AddComponent<MenuController>();
    AddTemplate(R"({"name": "Plennet", "components": {"AIUtility": {}, "PlennetAI": {}}})");
    AddTemplate(R"({"name": "Heskorb", "components": {"AIUtility": {}, "HeskorbAI": {}}})");
  }
  PlennetAI* MakePlennet(Vec3 at, float speed) {
    auto* p = Instantiate(world, FindTemplate("Plennet"), at)->GetComponent<PlennetAI>();
    p->movement_speed = speed;
    return p;
  }
  HeskorbAI* MakeHeskorb(Vec3 at, float scaler) {
    auto* h = Instantiate(world, FindTemplate("Heskorb"), at)->GetComponent<HeskorbAI>();
    h->movement_scaler = scaler;
    return h;
  }
  MenuController* menu = nullptr;
};

// The view runs from y -8 to 8; a plennet 3 above the top moving down 0.05
// per frame reaches the top after one second and is more than 1 unit
// outside for its first 0.67 s, which must not remove it.
TEST_F(PlennetHeskorbTest, PlennetFliesInFromOffScreenAndLeavesBelowTheBottom) {
  PlennetAI* p = MakePlennet({1, 11}, -0.05f);
  Ref<GameObject> plennet = &p->game_object();
  Steps(60);
  ASSERT_TRUE(plennet) << "not removed on the way in";
  EXPECT_NEAR(p->position().y, 8.0f, 1e-3f);
  EXPECT_NEAR(p->position().x, 1.0f, 1e-6f);
  EXPECT_NEAR(p->existence_time, 1.0f, 1e-4f);
  Steps(338);  // y -8.9: inside the 1-unit band below the bottom
  ASSERT_TRUE(plennet);
  EXPECT_NEAR(p->position().y, -8.9f, 1e-3f);
  Steps(4);  // y -9.1: more than 1 unit below
  EXPECT_FALSE(plennet);
}

TEST_F(PlennetHeskorbTest, PlennetOutsideAtTheEndOfItsFirstSecondGoesInTheNextFrame) {
  Ref<GameObject> away = &MakePlennet({0, 9.5f}, 0.05f)->game_object();  // leaving upwards
  Ref<GameObject> far_in = &MakePlennet({0, 0}, 0.05f)->game_object();
  Steps(59);
  EXPECT_TRUE(away) << "removal waits for the first second";
  Steps(2);
  EXPECT_FALSE(away);
  EXPECT_TRUE(far_in);
}

TEST_F(PlennetHeskorbTest, HeskorbStepGrowsByTheScalerTimesTheFrameTime) {
  HeskorbAI* h = MakeHeskorb({0, 6}, -0.6f);
  float y = h->position().y;
  for (float expected : {0.01f, 0.02f, 0.03f, 0.04f}) {
    Step();
    EXPECT_NEAR(y - h->position().y, expected, 1e-5f);
    y = h->position().y;
  }
  // Frames of different lengths: the step is the scaler times the time so far.
  HeskorbAI* up = MakeHeskorb({0, -6}, 0.5f);
  Step({}, 0.02f);
  Step({}, 0.04f);
  const float before = up->position().y;
  Step({}, 0.01f);
  EXPECT_NEAR(up->position().y - before, 0.5f * 0.07f, 1e-5f);
  EXPECT_NEAR(up->position().x, 0.0f, 1e-6f);
}

TEST_F(PlennetHeskorbTest, PauseFreezesMovementAgeingAndAcceleration) {
  PlennetAI* p = MakePlennet({0, 0}, -0.05f);
  HeskorbAI* h = MakeHeskorb({2, 0}, -0.6f);
  Steps(3);
  const Vec3 plennet_at = p->position();
  const Vec3 heskorb_at = h->position();
  const float age = p->existence_time;
  const Vec3 step = h->movement_vector;
  menu->Toggle();
  Steps(30);
  EXPECT_EQ(p->position(), plennet_at);
  EXPECT_EQ(p->existence_time, age);
  EXPECT_EQ(h->position(), heskorb_at);
  EXPECT_EQ(h->movement_vector, step);
  menu->Toggle();
  Step();
  EXPECT_NEAR(plennet_at.y - p->position().y, 0.05f, 1e-6f);
  EXPECT_NEAR(heskorb_at.y - h->position().y, 0.04f, 1e-5f) << "the acceleration picks up";
}

}  // namespace
}  // namespace kestrin
