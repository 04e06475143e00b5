// Bomb bursts: what they destroy, whom they credit, how long they last.
#include <gtest/gtest.h>

#include "combat/combat_fixture.h"
#include "combat/explosion_physics.h"

namespace kestrin::testing {
namespace {

TEST_F(CombatTest, BurstDestroysEveryGroundTargetInsideAndCreditsTheBombOwnerAfterTheirCraftDied) {
  AIUtility* bay = Launcher("Bomb", Owner::p2);
  // The burst point lies 10 units above the launch: -2 + 10 = 8. At 0.25 a frame that takes 40
  // frames, hence the first Steps below.
  bay->LaunchPlayerBomb({0.0f, -2.0f, 0.0f}, 0.25f);  // bursts at (0, 8)
  world.Destroy(&bay->game_object());                 // the craft is gone long before
  // All centres lie within the 1.5 radius of (0, 8); the farthest, (-1.2, 7.5), is 1.3 away.
  const Vec3 inside[] = {{0.0f, 8.0f, 0.0f}, {1.0f, 8.5f, 0.0f}, {-1.2f, 7.5f, 0.0f}};
  for (const Vec3& p : inside) Spawn("GroundTarget", p);
  // Renamed so that it is counted apart from the targets that must vanish. Its near edge is at x =
  // 2.75, well beyond the radius.
  Spawn("GroundTarget", {3.0f, 8.0f, 0.0f})->set_name("Outside");
  Spawn("AirTarget", {0.5f, 8.0f, 0.0f});
  Spawn("Absorber", {-0.5f, 8.0f, 0.0f});
  // Its lower edge is at 9.3, under the burst's top at 9.5 but above the bomb's at 8.15, so a lost
  // life could not be blamed on the bomb.
  Spawn("Craft", {0.0f, 9.8f, 0.0f});  // overlaps the burst only

  Steps(40);
  ASSERT_EQ(Count("Burst(Clone)"), 1);
  // The burst has only just appeared; these frames let its contacts take effect.
  Steps(3);

  EXPECT_EQ(Count("GroundTarget(Clone)"), 0);
  ASSERT_EQ(DestructionProbe::Records().size(), 3u);
  for (const Destruction& d : DestructionProbe::Records()) {
    EXPECT_EQ(d.object, "GroundTarget(Clone)");
    EXPECT_TRUE(d.by_player);
    EXPECT_EQ(d.destructor, Owner::p2);
  }
  // Each leaves its explosion and crater where it stood.
  EXPECT_EQ(Count("Boom(Clone)"), 3);
  EXPECT_EQ(Count("Crater(Clone)"), 3);
  for (const auto& o : world.objects()) {
    if (o->name() != "Crater(Clone)") continue;
    bool at_a_target = false;
    for (const Vec3& p : inside) at_a_target |= Distance(o->position(), p) < 1e-4f;
    EXPECT_TRUE(at_a_target);
  }
  // Nothing else is touched.
  EXPECT_EQ(Count("Outside"), 1);
  EXPECT_EQ(Count("AirTarget(Clone)"), 1);
  EXPECT_EQ(Count("Absorber(Clone)"), 1);
  EXPECT_EQ(Count("Craft(Clone)"), 1);
  EXPECT_EQ(lives_p1->life_count, 3);
}

TEST_F(CombatTest, BurstTakesGroundTargetsThatMoveIntoItAndEndsAfterItsDuration) {
  GameObject* burst = Spawn("Burst", {0.0f, 0.0f, 0.0f});
  // No bomb made this burst, so the owner is set by hand. p2 differs from the probe's fallback of
  // p1, so the credit checked below must come from the burst.
  burst->GetComponent<ExplosionPhysics>()->owner = Owner::p2;
  Ref<GameObject> burst_ref = burst;
  GameObject* target = Spawn("GroundTarget", {4.0f, 0.0f, 0.0f});
  Steps(6);
  EXPECT_EQ(Count("GroundTarget(Clone)"), 1);
  target->set_position({1.0f, 0.0f, 0.0f});  // drives into it late in its life
  Steps(2);
  EXPECT_EQ(Count("GroundTarget(Clone)"), 0);
  ASSERT_NE(Record("GroundTarget(Clone)"), nullptr);
  EXPECT_EQ(Record("GroundTarget(Clone)")->destructor, Owner::p2);

  Steps(30);  // 38 frames: 0.633 s > 0.5 s
  EXPECT_FALSE(burst_ref);
}

TEST_F(CombatTest, GroundTargetRemovedWithoutABurstLeavesNothingAndScoresNothing) {
  GameObject* target = Spawn("GroundTarget", {0.0f, 0.0f, 0.0f});
  Steps(2);
  // Removed directly, with no contact involved. The destruction hook still runs and leaves a
  // record, which is how the missing credit can be checked.
  world.Destroy(target);
  Steps(1);
  ASSERT_NE(Record("GroundTarget(Clone)"), nullptr);
  EXPECT_FALSE(Record("GroundTarget(Clone)")->by_player);
  EXPECT_EQ(Count("Boom(Clone)"), 0);
  EXPECT_EQ(Count("Crater(Clone)"), 0);
}

}  // namespace
}  // namespace kestrin::testing
