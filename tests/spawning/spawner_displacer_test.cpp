// A spawner drifting in its band: the edge test before the step, the swing
// outside the band, the random reversals, and the band kept over a long run.
#include "spawning/spawner_displacer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

constexpr float kDisplacerStep = 0.1f;

class SpawnerDisplacerTest : public ::testing::Test {
 protected:
  // A displacer at height y in the band (0, 1), stepping `speed` a frame.
  // The scripted random values are the countdowns to the random reversals,
  // the first drawn at creation (the interval is 0 and the jitter 100, so a
  // draw is the countdown itself).
  SpawnerDisplacer* Make(float y, float speed, std::initializer_list<float> countdowns) {
    auto random = std::make_unique<ScriptedRandom>();
    for (float c : countdowns) random->Push(c);
    world.set_random(std::move(random));
    GameObject* o = world.CreateObject("Spawner");
    o->set_position({2.0f, y, 0.0f});
    auto made = std::make_unique<SpawnerDisplacer>();
    made->max_y_boundary = 1.0f;
    made->min_y_boundary = 0.0f;
    made->jitter = 100.0f;
    made->move_speed = speed;
    return static_cast<SpawnerDisplacer*>(o->AddComponent(std::move(made)));
  }
  std::vector<float> Heights(SpawnerDisplacer* d, int frames) {
    std::vector<float> ys;
    for (int i = 0; i < frames; ++i) {
      world.Frame(kDisplacerStep);
      ys.push_back(d->position().y);
    }
    return ys;
  }
  static void ExpectHeights(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "frame " << i;
  }
  World world;
};

TEST_F(SpawnerDisplacerTest, TurnsBackAtTheEdgesTestedBeforeTheStep) {
  SpawnerDisplacer* d = Make(0.5f, 0.25f, {100.0f});
  // 1 is reached from inside; standing exactly on an edge counts as outside.
  ExpectHeights(Heights(d, 8), {0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f});
  EXPECT_EQ(d->position().x, 2.0f);
}

TEST_F(SpawnerDisplacerTest, OutsideTheBandItSwingsAndOnlyRandomReversalsShiftTheSwing) {
  // A random reversal comes in the third frame (0.25 s).
  SpawnerDisplacer* d = Make(3.0f, -0.5f, {0.25f, 100.0f});
  ExpectHeights(Heights(d, 6), {3.5f, 3.0f, 3.5f, 4.0f, 3.5f, 4.0f});
}

TEST_F(SpawnerDisplacerTest, AnEdgeAndARandomReversalInOneFrame) {
  // The step of that frame follows the edge; the next goes the other way.
  SpawnerDisplacer* d = Make(1.0f, 0.25f, {0.05f, 100.0f});
  ExpectHeights(Heights(d, 3), {0.75f, 1.0f, 0.75f});
}

// A random reversal just outside the band sends it one more step out (the
// edge then turns it outward again), so over a long run it may pass an edge
// by a few steps, never far.
TEST_F(SpawnerDisplacerTest, StaysNearItsBandOverALongRun) {
  world.set_random(std::make_unique<SeededRandom>(7));
  GameObject* o = world.CreateObject("Spawner");
  o->set_position({0.0f, 9.5f, 0.0f});
  auto* d = o->AddComponent<SpawnerDisplacer>();
  d->max_y_boundary = 11.0f;
  d->min_y_boundary = 8.5f;
  d->interval_to_switch_direction = 1.0f;
  d->jitter = 0.5f;
  d->move_speed = 0.02f;
  float low = 100.0f;
  float high = -100.0f;
  for (int i = 0; i < 20000; ++i) {  // over five minutes
    world.Frame(1.0f / 60.0f);
    low = std::min(low, o->position().y);
    high = std::max(high, o->position().y);
  }
  EXPECT_GE(low, 8.5f - 10 * 0.02f);
  EXPECT_LE(high, 11.0f + 10 * 0.02f);
  EXPECT_NEAR(o->position().x, 0.0f, 0.0f);
  EXPECT_LT(low, 9.0f) << "it drifts over the band, not around its start";
  EXPECT_GT(high, 10.5f);
}

}  // namespace
}  // namespace kestrin
