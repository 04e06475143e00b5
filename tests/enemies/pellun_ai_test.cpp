// The pellun: the side it seeks, the escape's horizontal swing and its
// handbrake, the gun armed on the firing line and its limited burst, the
// three player picks of a frame, the pause and the removal.
#include "enemies/pellun_ai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/enemy_fixture.h"
#include "platform/draw/animator.h"

namespace kestrin {
namespace {

class PellunAITest : public testing::EnemyTest {
 protected:
  PellunAI* MakePellun(Vec3 at, float x_move, float y_move, float reverse = 6.0f, int fire_rate = 2,
                       float reload = 0.3f) {
    const std::string c = R"("Animator": {}, "PellunAI": {"fire_rate": )" + std::to_string(fire_rate) +
                          R"(, "reload_time": )" + std::to_string(reload) + R"(, "x_move_scaler": )" +
                          std::to_string(x_move) + R"(, "y_move_constant": )" + std::to_string(y_move) +
                          R"(, "reverse_direction_x_scaler": )" + std::to_string(reverse) + "}";
    return MakeEnemy("Pellun" + std::to_string(++made_), c, at)->GetComponent<PellunAI>();
  }
  int made_ = 0;
};

TEST_F(PellunAITest, SeeksTheCraftsSideAndTurnsLeftWhenInItsColumn) {
  MakeCraft({0, -6});
  struct Case {
    float x;
    float seek;
  } cases[] = {{2, -1}, {0, -1}, {-2, 1}, {0.01f, -1}};
  for (const Case& c : cases) {
    PellunAI* p = MakePellun({c.x, 5}, 0.05f, -0.05f);
    Step();
    EXPECT_EQ(p->ai_state, PellunAI::AIState::seek_player) << c.x;
    EXPECT_EQ(p->position(), Vec3(c.x, 5, 0)) << "the first frame only picks a side";
    EXPECT_EQ(p->seek_direction, c.seek) << c.x;
    EXPECT_EQ(p->escape_direction, -2 * c.seek) << c.x;
    Step();
    EXPECT_NEAR(p->position().x, c.x + 0.05f * c.seek, 1e-5f);
    EXPECT_NEAR(p->position().y, 4.95f, 1e-5f);
    world.Destroy(&p->game_object());
  }
}

TEST_F(PellunAITest, EscapesOnlyWithinHalfAUnitOfTheColumnAndNotBelowTheCraft) {
  MakeCraft({0, 0});
  // Above the craft and 0.45 away after its move: escapes.
  PellunAI* near = MakePellun({0.5f, 3}, 0.05f, -0.01f);
  // 0.55 away after the move: keeps seeking.
  PellunAI* far = MakePellun({0.6f, 3}, 0.05f, -0.01f);
  // In the column but below the craft: keeps seeking.
  PellunAI* below = MakePellun({0.1f, -3}, 0.05f, -0.01f);
  Steps(2);
  EXPECT_EQ(near->ai_state, PellunAI::AIState::escaping);
  EXPECT_EQ(far->ai_state, PellunAI::AIState::seek_player);
  EXPECT_EQ(below->ai_state, PellunAI::AIState::seek_player);
}

TEST_F(PellunAITest, EscapeSwingsTheFactorThroughZeroAndStopsPastThree) {
  MakeCraft({0, -6});
  PellunAI* p = MakePellun({0.3f, 5}, 0.001f, -0.01f, 6.0f);  // seeks left, escapes right
  Steps(2);
  ASSERT_EQ(p->ai_state, PellunAI::AIState::escaping);
  auto* animator = p->GetComponent<Animator>();
  EXPECT_FALSE(animator->GetBool("StartPellunEscape"));
  int frames = 0;
  int last_change = 0;
  float before = p->seek_direction;
  for (frames = 1; frames <= 60; ++frames) {
    Step();
    if (frames == 1) {
      EXPECT_TRUE(animator->GetBool("StartPellunEscape"));
    }
    if (frames == 10) {
      EXPECT_NEAR(p->seek_direction, 0.0f, 1e-4f) << "0.1 per frame from -1";
    }
    if (p->seek_direction != before) last_change = frames;
    before = p->seek_direction;
  }
  EXPECT_NEAR(last_change, 41, 1);
  EXPECT_GT(p->seek_direction, 3.0f);
  EXPECT_LT(p->seek_direction, 3.1f);
}

TEST_F(PellunAITest, HandbrakeStopsAClimbAndLeavesADescent) {
  MakeCraft({0, -6});
  struct Case {
    float y_move;
    float after_three;
    float after_ten;
  } cases[] = {{-0.05f, -0.05f, -0.05f}, {0.04f, -0.01f, -0.01f}, {0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    PellunAI* p = MakePellun({0.1f, 2}, 0.0f, c.y_move);
    Steps(2);  // picks a side, then starts escaping at once
    ASSERT_EQ(p->ai_state, PellunAI::AIState::escaping);
    Steps(3);
    EXPECT_NEAR(p->y_move_constant, c.after_three, 1e-6f) << c.y_move;
    Steps(7);
    EXPECT_NEAR(p->y_move_constant, c.after_ten, 1e-6f) << c.y_move;
    world.Destroy(&p->game_object());
  }
}

TEST_F(PellunAITest, GunFiresItsBurstAReloadAfterLeavingTheFiringLine) {
  GameObject* craft = MakeCraft({0, -6});
  PellunAI* p = MakePellun({0, 5}, 0.0f, 0.0f, 0.0f, 2, 0.3f);
  Steps(3);  // on the line: armed, the wait restarts every frame
  EXPECT_EQ(p->firing_state, PellunAI::FiringState::fire);
  EXPECT_EQ(Shots(), 0);
  craft->set_position({1, -6});
  std::vector<int> shot_frames;
  for (int frame = 1; frame <= 120; ++frame) {
    const int before = Shots();
    Step();
    if (Shots() > before) shot_frames.push_back(frame);
  }
  ASSERT_EQ(shot_frames.size(), 2u);
  EXPECT_NEAR(shot_frames[0], 18, 1);
  EXPECT_NEAR(shot_frames[1] - shot_frames[0], 18, 1);
  EXPECT_EQ(p->fire_rate, 0);
  EXPECT_EQ(p->firing_state, PellunAI::FiringState::fire) << "never disarms";
}

TEST_F(PellunAITest, ReturningToTheLineRestartsTheWaitAndStayingOnItHoldsFire) {
  GameObject* craft = MakeCraft({0, -6});
  PellunAI* p = MakePellun({0, 5}, 0.0f, 0.0f, 0.0f, 5, 0.3f);
  Steps(60);
  EXPECT_EQ(Shots(), 0) << "no shot while it stays on the line";
  craft->set_position({1, -6});
  Steps(12);
  craft->set_position({0.05f, -6});  // back within 0.1
  Step();
  EXPECT_LT(p->time_since_last_fire, 0.02f);
  craft->set_position({1, -6});
  Steps(12);
  EXPECT_EQ(Shots(), 0) << "12 + 12 frames off the line, but the wait restarted";
  Steps(8);
  EXPECT_EQ(Shots(), 1);
}

TEST_F(PellunAITest, WithNoShotsLeftItArmsButNeverFires) {
  GameObject* craft = MakeCraft({0, -6});
  PellunAI* p = MakePellun({0, 5}, 0.0f, 0.0f, 0.0f, 0, 0.3f);
  Step();
  craft->set_position({1, -6});
  Steps(120);
  EXPECT_EQ(p->firing_state, PellunAI::FiringState::fire);
  EXPECT_EQ(Shots(), 0);
}

TEST_F(PellunAITest, MakesThreeIndependentPicksAFrame) {
  MakeCraft({-3, 2});
  MakeCraft({3, -4});
  PellunAI* p = MakePellun({0, 5}, 0.0f, 0.0f, 0.0f, 1, 0.3f);
  ScriptedRandom& script = Script();
  // Each pick draws dx, dy, then the player: x from the second craft, y
  // from the first, the gun's pick from the first.
  for (double v : {0.0, 0.0, 0.9, 0.0, 0.0, 0.1, 0.0, 0.0, 0.2}) script.Push(v);
  Step();
  EXPECT_EQ(script.remaining(), 0u);
  EXPECT_EQ(p->target_x, 3.0f);
  EXPECT_EQ(p->target_y, 2.0f);
  EXPECT_EQ(p->seek_direction, 1.0f);
}

TEST_F(PellunAITest, PauseHoldsMovementTimersAndTheBurst) {
  GameObject* craft = MakeCraft({0, -6});
  PellunAI* p = MakePellun({0, 5}, 0.0f, -0.01f, 6.0f, 2, 0.3f);
  Steps(3);
  craft->set_position({1, -6});
  Steps(10);
  const Vec3 at = p->position();
  const float timer = p->time_since_last_fire;
  const float factor = p->seek_direction;
  menu->Toggle();
  Steps(60);
  EXPECT_EQ(p->position(), at);
  EXPECT_EQ(p->time_since_last_fire, timer);
  EXPECT_EQ(p->seek_direction, factor);
  EXPECT_EQ(Shots(), 0);
  menu->Toggle();
  Steps(9);
  EXPECT_EQ(Shots(), 1) << "the burst continues where it stopped";
}

TEST_F(PellunAITest, RemovedOnlyOnceEscapedMoreThanAUnitOutsideTheView) {
  MakeCraft({0, -9.5f});
  // Escaping down out of the bottom (y -8).
  PellunAI* escaping = MakePellun({0, -8.85f}, 0.0f, -0.1f);
  // Seeking (the craft is above it) far below the view: kept.
  PellunAI* seeking = MakePellun({3, -12}, 0.0f, -0.1f);
  Ref<GameObject> escaping_object = &escaping->game_object();
  Steps(2);  // picks a side; escapes after its first move (-8.95)
  ASSERT_TRUE(escaping_object);
  Step();  // -9.05
  EXPECT_FALSE(escaping_object);
  Steps(30);
  EXPECT_EQ(seeking->ai_state, PellunAI::AIState::seek_player);
  EXPECT_TRUE(seeking->is_active_and_enabled());
}

}  // namespace
}  // namespace kestrin
