// The hullock: the coin flip near a bomb marker, the braking trace into
// `delayed` and the snap back, a marker that vanishes mid-dodge, ignoring
// markers until in play, the mirrored and the standing hullock, the pause.
#include "enemies/hullock_ai.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/ai_utility.h"
#include "enemies/enemy_fixture.h"

namespace kestrin {
namespace {

using State = HullockAI::AIState;

// Drives a real HullockAI frame by frame and reads its state, speeds and position in between.
// Chance is scripted: a won toss starts a dodge and the next value becomes the delay, so values
// must be pushed in that order. A marker is nothing but a tagged object, which the tests place,
// move or destroy at will.
class HullockAITest : public testing::EnemyTest {
 protected:
  HullockAI* MakeHullock(Vec3 at, float scaler) {
    return MakeEnemy("Hullock" + std::to_string(++made_),
                     R"("HullockAI": {"move_speed_scaler": )" + std::to_string(scaler) + "}", at)
        ->GetComponent<HullockAI>();
  }
  GameObject* MakeMarker(Vec3 at) {
    GameObject* m = world.CreateObject("Marker");
    m->set_tag("on_land_reticule");
    m->set_position(at);
    return m;
  }
  // In play, in main, at `at` (cruising at -scaler).
  HullockAI* HullockInMain(Vec3 at, float scaler) {
    // One frame brings it into main, so `at` must already lie in play; putting it back removes
    // that frame's travel. The check is an EXPECT because gtest's ASSERT macros do not compile in
    // a function that returns a value.
    HullockAI* h = MakeHullock(at, scaler);
    Step();
    EXPECT_EQ(h->ai_state, State::main);
    h->set_position(at);
    return h;
  }
  int made_ = 0;
};

TEST_F(HullockAITest, StartsCruisingDownAtItsSpeedWithAFivePercentStep) {
  HullockAI* h = MakeHullock({0, 0}, 0.1f);
  EXPECT_FLOAT_EQ(h->move_speed, -0.1f);
  EXPECT_FLOAT_EQ(h->turn_around_speed, 0.1f);
  EXPECT_FLOAT_EQ(h->turn_around_step, 0.005f);
  Step();
  EXPECT_NEAR(h->position().y, -0.1f, 1e-6f);
}

TEST_F(HullockAITest, DodgesOnTheFirstWonTossOfAMarkerCloserThanOneUnit) {
  // A toss wins only above 0.5: 0.3 and 0.5 lose, 0.7 wins on frame 3, and 0.51 wins at once. A
  // marker at exactly 1.0 is already too far, so nothing is drawn.
  struct Case {
    float marker_distance;
    std::vector<double> tosses;
    int dodge_frame;  // 0: never
  } cases[] = {{0.8f, {0.3, 0.5, 0.7}, 3}, {0.8f, {0.51}, 1}, {1.0f, {0.9, 0.9, 0.9}, 0}};
  for (const Case& c : cases) {
    // Five frames at 0.0001 move it 0.0005, so the marker stays at the distance the case gives.
    HullockAI* h = HullockInMain({0, 2}, 0.0001f);
    GameObject* marker = MakeMarker({c.marker_distance, 2});
    ScriptedRandom& script = Script();
    for (double v : c.tosses) script.Push(v);
    int dodged_at = 0;
    for (int frame = 1; frame <= 5 && !dodged_at; ++frame) {
      Step();
      if (h->ai_state == State::avoidance_upwards) dodged_at = frame;
    }
    EXPECT_EQ(dodged_at, c.dodge_frame) << c.marker_distance;
    if (!c.dodge_frame) {
      EXPECT_EQ(script.remaining(), 3u) << "no toss without a marker near";
    }
    world.Destroy(marker);
    world.Destroy(&h->game_object());
    Step();
  }
}

TEST_F(HullockAITest, BrakesReversesIntoDelayedAndSnapsBackNoFasterNextTime) {
  HullockAI* h = HullockInMain({0, 2}, 0.1f);
  GameObject* marker = MakeMarker({0, 2.5f});
  ScriptedRandom& script = Script();
  script.Push(0.9);  // the toss
  script.Push(0.5);  // the delay drawn on entering delayed
  Step();
  ASSERT_EQ(h->ai_state, State::avoidance_upwards);
  // Braking starts in the very frame of the won toss: -0.1 + 0.005 = -0.095.
  EXPECT_NEAR(h->move_speed, -0.095f, 1e-6f);
  std::vector<float> speeds;
  int frames = 1;
  while (h->ai_state == State::avoidance_upwards && frames < 100) {
    Step();
    ++frames;
    speeds.push_back(h->move_speed);
  }
  EXPECT_NEAR(speeds[0], -0.09f, 1e-5f);
  ASSERT_EQ(h->ai_state, State::delayed);
  // After n braking frames the speed is -0.1 + 0.005 n: 0.1 at n = 40, and past that limit with
  // 0.105 at n = 41. Rounding can shift the end by a frame, hence tolerances of one frame and one
  // step.
  EXPECT_NEAR(frames, 42, 1) << "about 41 frames after the first braking frame";
  EXPECT_NEAR(h->move_speed, 0.105f, 0.0051f);
  EXPECT_FLOAT_EQ(h->turn_around_speed, -0.1f);
  EXPECT_FLOAT_EQ(h->delay_threshold, 0.5f);
  const float climb = h->move_speed;
  const float y = h->position().y;
  Step();
  EXPECT_NEAR(h->position().y, y + climb, 1e-5f) << "keeps climbing while delayed";

  int delayed = 1;
  while (h->ai_state == State::delayed && delayed < 100) {
    Step();
    ++delayed;
  }
  EXPECT_NEAR(delayed, 31, 1) << "0.5 s";
  EXPECT_EQ(h->ai_state, State::main);
  EXPECT_FLOAT_EQ(h->move_speed, -climb);
  // Entering delayed negated the limit and leaving it negates it again, so it is back at 0.1
  // although the cruise is now 0.105. A limit taken from the new speed would grow with each dodge.
  EXPECT_FLOAT_EQ(h->turn_around_speed, 0.1f);

  // A second dodge climbs at about 0.105 again, not faster.
  marker->set_position(h->position());
  script.Push(0.9);
  Step();
  ASSERT_EQ(h->ai_state, State::avoidance_upwards);
  while (h->ai_state == State::avoidance_upwards) Step();
  EXPECT_NEAR(h->move_speed, 0.105f, 0.0051f);
}

TEST_F(HullockAITest, AMarkerThatVanishesDoesNotStopTheDodge) {
  HullockAI* h = HullockInMain({0, 2}, 0.1f);
  GameObject* marker = MakeMarker({0, 2});
  Script().Push(0.9);
  Step();
  ASSERT_EQ(h->ai_state, State::avoidance_upwards);
  world.Destroy(marker);
  Steps(45);
  EXPECT_EQ(h->ai_state, State::delayed);
}

TEST_F(HullockAITest, IgnoresMarkersUntilWithinHalfAUnitOfTheView) {
  HullockAI* h = MakeHullock({0, 12}, 0.1f);  // 4 above the top (8)
  GameObject* marker = world.CreateObject("Marker");
  marker->set_tag("on_land_reticule");
  // From 12 down to 8.5 takes 35 frames at 0.1, so frame 36 is the first to start there. The
  // marker rides on the hullock, so distance is never what prevents a dodge.
  int in_play_at = 0;
  for (int frame = 1; frame <= 50 && !in_play_at; ++frame) {
    marker->set_position(h->position());
    Step();
    EXPECT_NE(h->ai_state, State::avoidance_upwards) << frame;
    if (h->ai_state == State::main) in_play_at = frame;
  }
  // At 8.5 the test is "inside": the frame that starts below it.
  EXPECT_EQ(in_play_at, 36);
  EXPECT_FLOAT_EQ(h->move_speed, -0.1f);
}

TEST_F(HullockAITest, ANegativeSpeedClimbsAndDodgesDownwards) {
  HullockAI* h = HullockInMain({0, 0}, -0.1f);
  EXPECT_FLOAT_EQ(h->move_speed, 0.1f);
  GameObject* marker = MakeMarker({0, 0});
  ScriptedRandom& script = Script();
  script.Push(0.9);
  Step();
  EXPECT_EQ(h->ai_state, State::avoidance_downwards);
  world.Destroy(marker);
  while (h->ai_state == State::avoidance_downwards) Step();
  // The limit starts at -0.1 here, and the speed falls by 0.005 a frame until it passes it.
  EXPECT_NEAR(h->move_speed, -0.105f, 0.0051f);
  EXPECT_FLOAT_EQ(h->turn_around_speed, 0.1f);
}

TEST_F(HullockAITest, AStandingHullockNeverEndsItsFirstDodge) {
  HullockAI* h = HullockInMain({0, 0}, 0.0f);
  MakeMarker({0, 0});
  Script().Push(0.9);
  // With a scaler of 0 the speed, the limit and the step are all 0, so braking changes nothing and
  // the limit is never passed.
  Steps(200);
  EXPECT_EQ(h->ai_state, State::avoidance_downwards);
  EXPECT_EQ(h->position(), Vec3(0, 0, 0));
}

// Under a craft that does not move the markers never stop: a hullock dodges
// `max_dodges` of them and then drives on off the screen, as every other
// kind leaves it in the end.
TEST_F(HullockAITest, DodgesAtMostMaxDodgesThenDrivesOn) {
  HullockAI* h = HullockInMain({0, 0}, 0.05f);
  ASSERT_EQ(h->max_dodges, 3);
  GameObject* marker = MakeMarker({0, 0});
  ScriptedRandom& script = Script();
  // Each dodge draws a toss and then a delay, so three dodges use six values; the surplus would
  // feed further dodges if the limit did not hold.
  for (int i = 0; i < 100; ++i) {
    script.Push(0.9);  // the toss, won
    script.Push(0.1);  // the shortest delay
  }
  int dodges = 0;
  bool was_dodging = false;
  int frames = 0;
  for (; frames < 3000 && !h->ai_util->IsOutsideViewport(h->position(), 2.0f); ++frames) {
    marker->set_position(h->position());
    Step();
    const bool dodging = h->ai_state == State::avoidance_upwards || h->ai_state == State::avoidance_downwards;
    // Counts entries into a dodge, not the frames spent in it.
    if (dodging && !was_dodging) ++dodges;
    was_dodging = dodging;
  }
  EXPECT_EQ(dodges, 3);
  EXPECT_EQ(h->dodges, 3);
  EXPECT_LT(frames, 3000) << "it left the view";
  EXPECT_LT(h->position().y, 0.0f) << "down the screen, its cruising way";
}

TEST_F(HullockAITest, PauseHoldsItsMoveAndItsDelay) {
  HullockAI* h = HullockInMain({0, 0}, 0.1f);
  MakeMarker({0, 0});
  Script().Push(0.9);
  Steps(50);
  ASSERT_EQ(h->ai_state, State::delayed);
  menu->Toggle();
  const Vec3 at = h->position();
  const float waited = h->time_since_avoidance;
  Steps(120);
  // Compared exactly, since a paused frame may change nothing; 120 running frames at about 0.105
  // would climb over 12 units.
  EXPECT_EQ(h->position(), at);
  EXPECT_EQ(h->time_since_avoidance, waited);
  EXPECT_EQ(h->ai_state, State::delayed);
}

}  // namespace
}  // namespace kestrin
