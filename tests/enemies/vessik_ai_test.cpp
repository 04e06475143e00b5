// The vessik: waiting well inside the view, the flight to its firing
// position (frozen when it sets off), the stream of straight shots and its
// length, the accelerating escape, no craft, and the pause.
#include "enemies/vessik_ai.h"

#include <gtest/gtest.h>

#include <string>

#include "enemies/enemy_fixture.h"

namespace kestrin {
namespace {

// Follows the vessik from waiting through hunt and fire to escape, with the length of its firing
// fixed by a scripted draw. The firing position lies 5 units above the craft, so a craft at (0,
// -6) gives (0, -1). Setting off takes one step and arriving at least one more, which is why a
// vessik placed on its firing position near an edge is firing after two steps.
class VessikAITest : public testing::EnemyTest {
 protected:
  // `escape_wait`: the draw of escape_wait_threshold at creation.
  VessikAI* MakeVessik(Vec3 at, int max_fire_count, float speed, double escape_wait = 0.3) {
    Script().Push(escape_wait);
    const std::string c = R"("VessikAI": {"max_fire_count": )" + std::to_string(max_fire_count) +
                          R"(, "move_speed_scaler": )" + std::to_string(speed) + "}";
    VessikAI* v = MakeEnemy("Vessik" + std::to_string(++made_), c, at)->GetComponent<VessikAI>();
    // Fails here if creation ever takes another draw first, rather than later through a wrong
    // firing time.
    EXPECT_FLOAT_EQ(v->escape_wait_threshold, static_cast<float>(escape_wait));
    return v;
  }
  int made_ = 0;
};

TEST_F(VessikAITest, WaitsWellInsideTheViewAndSetsOffNearAnEdge) {
  MakeCraft({0, -6});
  struct Case {
    Vec3 at;
    bool sets_off;
  } cases[] = {{{0, 7}, true},        {{0, 0}, false}, {{2.6f, 0}, true},
               {{2.4f, 5.9f}, false}, {{0, 12}, true}, {{0, -6.1f}, true}};
  for (const Case& c : cases) {
    VessikAI* v = MakeVessik(c.at, 3, 3.0f);
    Step();
    EXPECT_EQ(v->ai_state == VessikAI::AIState::hunt, c.sets_off) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(v->position(), c.at) << "no move in the frame it decides";
    EXPECT_EQ(v->shooting_position, Vec3(0, -1, 0));
    world.Destroy(&v->game_object());
  }
}

TEST_F(VessikAITest, FliesToItsFrozenFiringPositionAtItsSpeed) {
  GameObject* craft = MakeCraft({0, -6});
  VessikAI* v = MakeVessik({6, -1}, 3, 3.0f);  // 6 units right of the firing position
  Step();
  ASSERT_EQ(v->ai_state, VessikAI::AIState::hunt);
  craft->set_position({-3, -4});  // too late: the position is frozen
  int frames = 0;
  while (v->ai_state == VessikAI::AIState::hunt && frames < 200) {
    Step();
    ++frames;
  }
  // The flight ends about half a unit short: 6 - 0.5 = 5.5 units at 3 a second take 1.83 s.
  EXPECT_NEAR(frames / 60.0f, 1.83f, 0.02f);
  EXPECT_EQ(v->ai_state, VessikAI::AIState::fire);
  EXPECT_EQ(v->shooting_position, Vec3(0, -1, 0));
  EXPECT_NEAR(v->position().x, 0.5f, 0.06f);
  EXPECT_EQ(v->wait_threshold, 0.0f);
}

TEST_F(VessikAITest, StreamOfStraightShotsEndsWithTheCountOrTheWait) {
  // The count limits the shots and the wait limits the stay: a wait of 0.5 s lasts 30 frames
  // though 3 shots need only 3, and one of 0.1 s cuts a count of 100 to 6 or 7 shots. The spare
  // frame covers rounding in the summed time.
  struct Case {
    int max_fire_count;
    double escape_wait;
    int min_shots, max_shots;
    int min_frames, max_frames;  // frames spent firing
  } cases[] = {{3, 0.5, 3, 3, 30, 31}, {100, 0.1, 6, 7, 6, 7}, {3, 0.1, 3, 3, 6, 7}};
  for (const Case& c : cases) {
    MakeCraft({3.5f, -6});
    // Already at its firing position, near the right edge: sets off, arrives.
    VessikAI* v = MakeVessik({3.5f, -1}, c.max_fire_count, 3.0f, c.escape_wait);
    Steps(2);
    ASSERT_EQ(v->ai_state, VessikAI::AIState::fire);
    int frames = 0;
    std::vector<int> shot_frames;
    while (v->ai_state == VessikAI::AIState::fire && frames < 100) {
      const int before = Shots();
      Step();
      ++frames;
      if (Shots() > before) shot_frames.push_back(frames);
      EXPECT_EQ(v->position(), Vec3(3.5f, -1, 0)) << "holds still while firing";
    }
    EXPECT_GE(frames, c.min_frames) << c.max_fire_count;
    EXPECT_LE(frames, c.max_frames) << c.max_fire_count;
    EXPECT_GE(static_cast<int>(shot_frames.size()), c.min_shots) << c.max_fire_count;
    EXPECT_LE(static_cast<int>(shot_frames.size()), c.max_shots) << c.max_fire_count;
    for (std::size_t i = 0; i < shot_frames.size(); ++i) EXPECT_EQ(shot_frames[i], static_cast<int>(i) + 1);
    EXPECT_EQ(v->fire_count, frames) << "every frame counts, fired or not";
    Step();  // the shots aim: straight down at the craft's height
    for (FizzetAI* shot : world.FindObjectsOfType<FizzetAI>()) {
      EXPECT_TRUE(shot->shoot_straight);
      EXPECT_EQ(shot->movement_vector, Vec3(0, -1, 0));
      world.Destroy(&shot->game_object());
    }
    world.Destroy(&v->game_object());
    for (PlayerController* p : world.FindObjectsOfType<PlayerController>()) world.Destroy(&p->game_object());
    Step();
  }
}

TEST_F(VessikAITest, EscapeClimbsFasterEveryFrameAndLeavesTheView) {
  MakeCraft({3.5f, -6});
  VessikAI* v = MakeVessik({3.5f, -1}, 1, 3.0f, 0.1);
  Ref<GameObject> ref = &v->game_object();
  Steps(2 + 7);
  ASSERT_EQ(v->ai_state, VessikAI::AIState::escape);
  Step();
  EXPECT_NEAR(v->escape_vector_y, 4.0f / 60.0f, 1e-5f);
  EXPECT_NEAR(v->position().y, -1 + 4.0f / 60.0f, 1e-5f);
  int frames = 1;
  while (ref && frames < 120) {
    Step();
    ++frames;
  }
  EXPECT_FALSE(ref) << "gone once more than a unit above the view";
  // The speed gains 4/60 a frame and is added whole to the height, so n frames climb 4/60 x
  // n(n+1)/2: 17 frames give 10.2 units, enough from y -1 to pass 9.
  EXPECT_LT(frames, 40);
  // About 4 units a frame after one second; it is long gone by then.
  VessikAI* slow = MakeVessik({3.5f, -1}, 1, 3.0f, 0.1);
  slow->ai_state = VessikAI::AIState::escape;
  slow->escape_vector_y = 0;
  // Sixty direct calls stand for one second, with no step of the world between them: 60 x 4/60 =
  // 4.
  for (int i = 0; i < 60; ++i) slow->Ruuuuun();
  EXPECT_NEAR(slow->escape_vector_y, 4.0f, 1e-3f);
}

TEST_F(VessikAITest, WithoutACraftItFliesToTheOriginAndFiresNothing) {
  VessikAI* v = MakeVessik({0, 7.5f}, 5, 30.0f, 0.5);
  Step();
  EXPECT_EQ(v->shooting_position, Vec3(0, 0, 0));
  // 30 units a second is 0.5 a frame, so the 7.5 units take 15 of the 20 steps.
  Steps(20);
  EXPECT_EQ(v->ai_state, VessikAI::AIState::fire);
  EXPECT_EQ(v->position(), Vec3(0, 0, 0));
  Steps(10);
  EXPECT_EQ(Shots(), 0);
  EXPECT_GT(v->fire_count, 5);
}

TEST_F(VessikAITest, PauseHoldsEveryState) {
  MakeCraft({3.5f, -6});
  VessikAI* v = MakeVessik({6, -1}, 100, 3.0f, 0.5);
  // Ten steps end in mid-flight: from x 6 to within half a unit of 3.5 takes about 40 frames at
  // 0.05.
  Steps(10);
  menu->Toggle();
  const Vec3 at = v->position();
  Steps(30);
  EXPECT_EQ(v->position(), at);
  menu->Toggle();
  while (v->ai_state != VessikAI::AIState::fire) Step();
  Steps(3);
  const int shots = Shots();
  const float waited = v->wait_threshold;
  menu->Toggle();
  // With the 3 firing frames before it, 30 more would pass the wait of 0.5 s and start the escape
  // if the pause did not hold.
  Steps(30);
  EXPECT_EQ(Shots(), shots);
  EXPECT_EQ(v->wait_threshold, waited);
  EXPECT_EQ(v->ai_state, VessikAI::AIState::fire);
}

}  // namespace
}  // namespace kestrin
