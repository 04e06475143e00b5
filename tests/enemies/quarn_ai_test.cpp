// The quarn: homing in init and never removed there, the volley timer and
// its three patterns, self-destruct, the warp and its limits, the turns,
// the removal off the view, aiming from its own aim point, the sound
// request and the pause.
#include "enemies/quarn_ai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/ai_utility.h"
#include "enemies/enemy_fixture.h"
#include "platform/audio/audio_source.h"

namespace kestrin {
namespace {

// Steps quarns through frames of 1/60 s and checks their fields and the shots in the world. One
// placed near the middle of the view leaves init on its first step, so many tests step once,
// assert main, and then set vectors, timers or thresholds by hand. Where an exact aim, warp or
// turn is needed, random draws are scripted; the queue is read in order, so the pushes must match
// the order in which the code draws. Tiny speeds and a reload of 100 s keep drift and volleys out
// of tests about something else.
constexpr float kPi = 3.14159265f;

class QuarnAITest : public testing::EnemyTest {
 protected:
  // The given fields follow the defaults in the same JSON object and may repeat a key; the tests
  // count on the later value winning, as with a movement_speed of 0.0001 after 0.02.
  QuarnAI* MakeQuarn(Vec3 at, const std::string& fields) {
    const std::string c =
        R"("AudioSource": {"clip": "gun"}, "QuarnAI": {"reload_time": 2, "movement_speed": 0.02)" +
        (fields.empty() ? "" : ", " + fields) + "}";
    return MakeEnemy("Quarn" + std::to_string(++made_), c, at)->GetComponent<QuarnAI>();
  }
  // Steps until the quarn drifts; returns the frames taken.
  int UntilMain(QuarnAI* q) {
    int n = 0;
    while (q->ai_state == QuarnAI::AIState::init && n < 2000) {
      Step();
      ++n;
    }
    return n;
  }
  // Degrees counter-clockwise from the positive x axis, between -180 and 180: straight up is 90,
  // straight down -90.
  static float Angle(Vec3 v) { return std::atan2(v.y, v.x) * 180.0f / kPi; }
  int made_ = 0;
};

TEST_F(QuarnAITest, HomesOnAJitteredCraftUntilWellInsideAndIsNeverRemovedMeanwhile) {
  MakeCraft({0, -6});
  ScriptedRandom& script = Script();
  for (double v : {1.0, 2.0}) script.Push(v);  // turn and warp thresholds
  QuarnAI* q = MakeQuarn({0, 12}, "");
  // Three draws make one aim: dx, dy and the craft picked. The first frame aims at (0 + 3, -6 - 3)
  // = (3, -9), the second at (-2, -5).
  for (double v : {3.0, -3.0, 0.0, -2.0, 1.0, 0.0}) script.Push(v);  // two frames of aim
  Step();
  // Aimed at (3, -9) from (0, 12): 0.02 long.
  const Vec3 first = q->movement_vector;
  EXPECT_NEAR(first.Magnitude(), 0.02f, 1e-6f);
  EXPECT_NEAR(first.x / first.y, 3.0f / -21.0f, 1e-4f);
  Step();
  EXPECT_NE(q->movement_vector, first) << "a fresh jitter every frame";
  EXPECT_EQ(q->ai_state, QuarnAI::AIState::init);

  // Far away and slow: it stays, homing, however long.
  QuarnAI* far = MakeQuarn({40, 40}, R"("movement_speed": 0.001)");
  Steps(120);
  EXPECT_TRUE(far->is_active_and_enabled());
  EXPECT_EQ(far->ai_state, QuarnAI::AIState::init);

  // Main once more than a unit inside every edge (top 8: below 7).
  const int frames = UntilMain(q);
  EXPECT_LT(q->position().y, 7.0f);
  EXPECT_GT(q->position().y, 7.0f - 0.03f);
  EXPECT_GT(frames, 100);
}

TEST_F(QuarnAITest, FiresEveryReloadAfterEnteringMainInItsPattern) {
  struct Case {
    const char* mode;
    int shots_per_volley;
    bool self_aiming;
  } cases[] = {{"single", 1, true}, {"arc", 5, false}, {"full_circle", 8, false}};
  for (const Case& c : cases) {
    MakeCraft({0, -6});
    QuarnAI* q =
        MakeQuarn({0, 0}, std::string(R"("firing_mode": ")") + c.mode + R"(", "movement_speed": 0.0001)");
    Step();
    ASSERT_EQ(q->ai_state, QuarnAI::AIState::main);
    std::vector<int> volleys;
    // A reload of 2 s is 120 frames, so 250 frames hold the volleys near 120 and 241 but not a
    // third near 362.
    for (int frame = 1; frame <= 250; ++frame) {
      const int before = Shots();
      Step();
      if (Shots() > before) {
        volleys.push_back(frame);
        EXPECT_EQ(Shots() - before, c.shots_per_volley) << c.mode;
      }
    }
    ASSERT_EQ(volleys.size(), 2u) << c.mode;
    EXPECT_NEAR(volleys[0], 120, 1) << c.mode;
    EXPECT_NEAR(volleys[1] - volleys[0], 121, 1) << c.mode;
    for (FizzetAI* shot : world.FindObjectsOfType<FizzetAI>()) {
      EXPECT_EQ(shot->bypass_targeting, !c.self_aiming) << c.mode;
      world.Destroy(&shot->game_object());
    }
    world.Destroy(&q->game_object());
    for (PlayerController* p : world.FindObjectsOfType<PlayerController>()) world.Destroy(&p->game_object());
    Step();
  }
}

TEST_F(QuarnAITest, FullCircleIgnoresTheCraftAndArcAimsAtOnePick) {
  MakeCraft({4, 7});
  // A reload of 0.01 s is shorter than a frame of 1/60 s, so the first frame in main already
  // fires, and two steps give one volley.
  QuarnAI* circle =
      MakeQuarn({0, 0}, R"("firing_mode": "full_circle", "reload_time": 0.01, "movement_speed": 0.0001)");
  Steps(2);  // enters main, then fires
  std::vector<FizzetAI*> shots = world.FindObjectsOfType<FizzetAI>();
  ASSERT_EQ(shots.size(), 8u);
  EXPECT_EQ(shots.front()->movement_vector, Vec3(0, 1, 0));
  world.Destroy(&circle->game_object());
  Step();
  for (FizzetAI* s : world.FindObjectsOfType<FizzetAI>()) world.Destroy(&s->game_object());
  Step();
  QuarnAI* arc = MakeQuarn({0, 0}, R"("firing_mode": "arc", "reload_time": 0.01, "movement_speed": 0.0001)");
  Steps(2);
  shots = world.FindObjectsOfType<FizzetAI>();
  ASSERT_EQ(shots.size(), 5u);
  // The middle shot of the five carries the aim, about 60.3 degrees here, and the first is turned
  // 30 degrees counter-clockwise from it.
  EXPECT_NEAR(Angle(shots[2]->movement_vector), Angle({4, 7, 0}), 1e-3f);
  EXPECT_NEAR(Angle(shots[0]->movement_vector) - Angle(shots[2]->movement_vector), 30.0f, 1e-3f);
  world.Destroy(&arc->game_object());
}

TEST_F(QuarnAITest, SelfDestructsWithItsFirstVolleyWhichStillFlies) {
  MakeCraft({0, -6});
  QuarnAI* q = MakeQuarn(
      {0, 0}, R"("firing_mode": "arc", "self_destruct_after_firing": true, "movement_speed": 0.0001)");
  Ref<GameObject> ref = &q->game_object();
  Step();
  int frames = 0;
  while (ref && frames < 300) {
    Step();
    ++frames;
  }
  EXPECT_FALSE(ref);
  EXPECT_NEAR(frames, 120, 1);
  EXPECT_EQ(Shots(), 5);
}

TEST_F(QuarnAITest, WarpsAwayFromItsAimAndStopsWarpingAfterFifteenSeconds) {
  MakeCraft({0, -6});
  QuarnAI* q = MakeQuarn({0, 0}, R"("has_warp_ability": true, "reload_time": 100, "movement_speed": 0.0001)");
  Step();
  ASSERT_EQ(q->ai_state, QuarnAI::AIState::main);
  EXPECT_GE(q->warp_threshold, 1.0f);
  EXPECT_LE(q->warp_threshold, 3.0f);
  const float first_threshold = q->warp_threshold;
  int warps = 0;
  int first_warp = 0;
  Vec3 last = q->position();
  for (int frame = 1; frame <= 60 * 25; ++frame) {
    Step();
    const Vec3 now = q->position();
    if (Distance(now, last) > 0.01f) {
      ++warps;
      if (!first_warp) first_warp = frame;
      EXPECT_LT(frame, 15 * 60 + 2) << "no warp after 15 s of drifting";
      EXPECT_EQ(now.z, 0.0f);
      EXPECT_FALSE(q->ai_util->IsOutsideViewport(now, 0.001f));
      EXPECT_NEAR(q->movement_vector.Magnitude(), 0.0001f, 1e-7f) << "re-aimed at once";
      EXPECT_EQ(q->time_since_last_warp, 0.0f);
    }
    last = now;
  }
  EXPECT_NEAR(first_warp / 60.0f, first_threshold, 0.02f);
  EXPECT_GE(warps, 5);
  EXPECT_GT(q->existence_elapsed, 15.0f);
  // The run goes on for 10 s after warping has ended. A timer that was no longer reset would read
  // 7 or more by then; at most 3 shows that it still starts again at its threshold.
  EXPECT_LE(q->time_since_last_warp, 3.0f) << "the timer keeps being re-rolled";
}

TEST_F(QuarnAITest, WarpNeverLandsWithinTwoUnitsOfItsJitteredAim) {
  MakeCraft({0, -6});
  QuarnAI* q = MakeQuarn({0, 0}, R"("has_warp_ability": true)");
  ScriptedRandom& script = Script();
  // The aim: the craft jittered by (1, 2): (1, -4). Candidate points (x, y
  // in the view): one 1 unit away is refused, the next is taken.
  for (double v : {1.0, 2.0, 0.0, 1.0, -3.0, -2.0, 2.0}) script.Push(v);
  // Called without a step, so the warp alone takes the queued draws. The candidate (1, -3) is 1
  // unit from (1, -4); (-2, 2) is about 6.7 away.
  q->ExecuteWarp();
  EXPECT_EQ(q->position(), Vec3(-2, 2, 0));
}

TEST_F(QuarnAITest, TurnsByMultiplesOfFortyFiveDegreesUpToTwoHundredSeventy) {
  MakeCraft({0, -6});
  for (int k = 0; k < 7; ++k) {
    QuarnAI* q = MakeQuarn({0, 0}, R"("reload_time": 100)");
    Step();
    ASSERT_EQ(q->ai_state, QuarnAI::AIState::main);
    q->movement_vector = {0.02f, 0, 0};
    q->unpredictable_move_threshold = 0.5f;
    q->time_since_last_unpredictable_move = 0.5f;  // turns this frame
    ScriptedRandom& script = Script();
    script.Push(k);
    script.Push(1.5);  // the next threshold
    Step();
    const float expected = static_cast<float>(k) * 45.0f;
    float angle = Angle(q->movement_vector);
    // atan2 gives turns past 180 degrees as negative: k = 5 is 225 but reads -135, and adding 360
    // restores it. The cut at -1 rather than 0 leaves a small rounding error alone for k = 0.
    if (angle < -1.0f) angle += 360.0f;
    EXPECT_NEAR(angle, expected, 1e-3f) << k;
    EXPECT_NEAR(q->movement_vector.Magnitude(), 0.02f, 1e-6f) << k;
    EXPECT_FLOAT_EQ(q->unpredictable_move_threshold, 1.5f);
    EXPECT_EQ(q->time_since_last_unpredictable_move, 0.0f);
    world.Destroy(&q->game_object());
    Step();
  }
}

TEST_F(QuarnAITest, FirstTurnComesWithinItsThresholdAndAWarperNeverTurns) {
  MakeCraft({0, -6});
  QuarnAI* turner = MakeQuarn({0, 0}, R"("reload_time": 100)");
  QuarnAI* warper = MakeQuarn({0.5f, 0}, R"("reload_time": 100, "has_warp_ability": true)");
  Step();
  const float threshold = turner->unpredictable_move_threshold;
  EXPECT_GE(threshold, 0.5f);
  EXPECT_LE(threshold, 3.0f);
  int turned_at = 0;
  // 200 frames are 3.33 s, longer than the largest threshold of 3 s. A timer back at exactly 0
  // marks the frame of the turn.
  for (int frame = 1; frame <= 200 && !turned_at; ++frame) {
    Step();
    if (turner->time_since_last_unpredictable_move == 0.0f) turned_at = frame;
  }
  EXPECT_NEAR(turned_at / 60.0f, threshold, 0.02f);
  EXPECT_EQ(warper->time_since_last_unpredictable_move, 0.0f);
  EXPECT_EQ(turner->time_since_last_warp, 0.0f);
}

TEST_F(QuarnAITest, RemovedOnceMoreThanAUnitOffTheViewWhileDrifting) {
  MakeCraft({0, -6});
  QuarnAI* q = MakeQuarn({0, 0}, R"("reload_time": 100)");
  Step();
  ASSERT_EQ(q->ai_state, QuarnAI::AIState::main);
  Ref<GameObject> ref = &q->game_object();
  // With the right edge at 4.5, one step of 0.1 reaches 5.45, which is 0.95 outside, and the next
  // reaches 5.55, which is 1.05 outside and past the limit of 1.
  q->set_position({5.35f, 0, 0});
  q->movement_vector = {0.1f, 0, 0};
  // Keeps a random turn from changing the way out.
  q->unpredictable_move_threshold = 100;
  Step();
  EXPECT_TRUE(ref) << "0.95 beyond the right edge";
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(QuarnAITest, OnItsAimPointItKeepsItsPreviousVector) {
  GameObject* craft = MakeCraft({0, 12});
  QuarnAI* q = MakeQuarn({0, 12.02f}, "");
  ScriptedRandom& script = Script();
  for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) script.Push(v);  // two unjittered aims
  Step();  // aims straight down at the craft, 0.02 below: lands on it
  EXPECT_EQ(q->position(), craft->position());
  // Craft and quarn now coincide, so the direction to the aim has length zero and cannot be
  // normalised. The old vector (0, -0.02) is kept and carries it from 12 to 11.98.
  Step();
  EXPECT_FALSE(std::isnan(q->movement_vector.x));
  EXPECT_NEAR(q->movement_vector.y, -0.02f, 1e-6f);
  EXPECT_NEAR(q->position().y, 11.98f, 1e-5f);
}

TEST_F(QuarnAITest, AsksForItsSoundEveryDriftingFrameAfterADelay) {
  MakeCraft({0, -6});
  MakeQuarn({0, 0}, R"("reload_time": 100)");
  Steps(2);  // enters main, then drifts
  int delayed = 0;
  for (const AudioEvent& e : AudioSource::Events()) {
    if (e.kind == AudioEvent::Kind::play_delayed) {
      ++delayed;
      EXPECT_FLOAT_EQ(e.delay, 0.3f);
    }
  }
  EXPECT_EQ(delayed, 1);
  Steps(100);  // the clip repeats: waits 0.3 s, plays, is asked again
  // Counts actual starts, not requests: if each request began the 0.3 s wait (18 frames) again,
  // asking in each frame would put the start off for good.
  int started = 0;
  for (const AudioEvent& e : AudioSource::Events())
    started += e.kind == AudioEvent::Kind::started_after_delay ? 1 : 0;
  EXPECT_GE(started, 2);
}

TEST_F(QuarnAITest, PauseHoldsMovementTimersAndWarps) {
  MakeCraft({0, -6});
  QuarnAI* q = MakeQuarn({0, 12}, R"("has_warp_ability": true, "reload_time": 1, "movement_speed": 0.1)");
  // At 0.1 a frame it needs at least 50 frames from y 12 to 7, so it has drifted for half a second
  // at most, too short for the reload or a warp. The 300 paused frames are 5 s, longer than either
  // wait.
  Steps(80);
  menu->Toggle();
  const Vec3 at = q->position();
  const float fire = q->time_since_last_fire;
  const float warp = q->time_since_last_warp;
  const std::size_t sounds = AudioSource::Events().size();
  Steps(300);
  EXPECT_EQ(q->position(), at);
  EXPECT_EQ(q->time_since_last_fire, fire);
  EXPECT_EQ(q->time_since_last_warp, warp);
  EXPECT_EQ(Shots(), 0);
  for (std::size_t i = sounds; i < AudioSource::Events().size(); ++i) {
    EXPECT_NE(AudioSource::Events()[i].kind, AudioEvent::Kind::play_delayed);
  }
}

}  // namespace
}  // namespace kestrin
