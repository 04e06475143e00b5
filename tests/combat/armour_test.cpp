// Armour: targets that take several hits, show each one, and only then go.
#include <gtest/gtest.h>

#include "combat/armour.h"
#include "combat/combat_fixture.h"
#include "combat/explosion_physics.h"
#include "platform/draw/animator.h"
#include "platform/draw/sprite_renderer.h"

namespace kestrin::testing {
namespace {

// Puts three more templates on the shared battlefield. The base constructor has already loaded
// Boom, Crater and Burst, and Spark is added before the Pillbox that names it.
class ArmourTest : public CombatTest {
 protected:
  ArmourTest() {
    AddTemplate(R"({"name": "Spark"})");
    // With 3 hit points there are two hits the pillbox survives, and one damage mark for each. The
    // marks are children that start inactive, so a test can see which hit switched one on.
    AddTemplate(R"({"name": "Pillbox", "components": {
        "BombableObject": {"explosion_prefab": "Boom", "crater_prefab": "Crater"},
        "Armour": {"hit_points": 3, "hit_effect": "Spark", "flash_time": 0.1,
                   "damage_marks": ["Smoke", "Fire"]},
        "ScoreAdder": {"score": 300}, "BoxArea": {"size": [0.5, 0.5]},
        "SpriteRenderer": {}, "Animator": {}, "DestructionProbe": {}},
        "children": [{"name": "Smoke", "active": false}, {"name": "Fire", "active": false}]})");
    AddTemplate(R"({"name": "Gunship", "components": {
        "GunnableObject": {"explosion_prefab": "Boom"}, "Armour": {"hit_points": 2},
        "ScoreAdder": {"score": 150}, "BoxArea": {"size": [1, 1]}, "DestructionProbe": {}}})");
  }
  // A burst of p2's over the pillbox that lives `frames` frames.
  void BurstOver(Vec3 at, int frames) {
    // The burst must still exist when it is destroyed below, so `frames` has to stay under the
    // template's 0.5 s, which is 30 frames. The owner is set before the first frame, so no hit can
    // land with another owner.
    GameObject* burst = Spawn("Burst", at);
    burst->GetComponent<ExplosionPhysics>()->owner = Owner::p2;
    Steps(frames);
    world.Destroy(burst);
    Steps(1);
  }
};

TEST_F(ArmourTest, EachBurstCountsOnceHowLongItLastsAndTheLastOneDestroysAndScores) {
  GameObject* box = Spawn("Pillbox", {0.0f, 0.0f, 0.0f});
  Armour* armour = box->GetComponent<Armour>();
  ASSERT_EQ(armour->damage_marks.size(), 2u);
  auto* renderer = box->GetComponent<SpriteRenderer>();
  const Color normal = renderer->color;
  ASSERT_FALSE(armour->damage_marks[0]->active_self());

  // 20 frames are 0.33 s: longer than the 0.1 s flash, shorter than the burst's own life.
  BurstOver({0.2f, 0.0f, 0.0f}, 20);  // many physics steps of overlap: one hit
  EXPECT_EQ(armour->hits_taken, 1);
  EXPECT_EQ(Count("Pillbox(Clone)"), 1);
  EXPECT_EQ(Count("Spark(Clone)"), 1);
  EXPECT_EQ(Count("Boom(Clone)"), 0);
  EXPECT_EQ(box->GetComponent<Animator>()->GetFloat(Armour::kDamageParameter), 1.0f);
  EXPECT_EQ(renderer->color, normal);  // the flash is over after 0.1 s
  EXPECT_TRUE(armour->damage_marks[0]->active_self());
  EXPECT_FALSE(armour->damage_marks[1]->active_self());

  BurstOver({0.0f, 0.2f, 0.0f}, 3);
  EXPECT_EQ(armour->hits_taken, 2);
  EXPECT_TRUE(armour->damage_marks[1]->active_self());
  // A hit that is survived must not leave credit behind, or a later removal for another reason
  // would score.
  EXPECT_FALSE(box->GetComponent<ScoreAdder>()->is_destroyed_by_player);
  EXPECT_EQ(Count("Pillbox(Clone)"), 1);

  // Third hit of three. The pillbox is gone after this, so `box`, `armour` and `renderer` must not
  // be used again; the checks go through counts and the probe's record.
  BurstOver({0.0f, 0.0f, 0.0f}, 3);
  EXPECT_EQ(Count("Pillbox(Clone)"), 0);
  ASSERT_NE(Record("Pillbox(Clone)"), nullptr);
  EXPECT_TRUE(Record("Pillbox(Clone)")->by_player);
  EXPECT_EQ(Record("Pillbox(Clone)")->destructor, Owner::p2);
  EXPECT_EQ(Count("Boom(Clone)"), 1);
  EXPECT_EQ(Count("Crater(Clone)"), 1);
  EXPECT_EQ(Count("Spark(Clone)"), 2);  // the breaking hit shows the explosion instead
}

TEST_F(ArmourTest, FlashShowsTheHitAndTwoBurstsAtOnceCountTwice) {
  GameObject* box = Spawn("Pillbox", {0.0f, 0.0f, 0.0f});
  auto* renderer = box->GetComponent<SpriteRenderer>();
  const Color normal = renderer->color;
  // Both circles of radius 1.5 cover the box at the origin from the first frame. Hits are counted
  // per burst, so two bursts make two hits, one short of the three that destroy.
  Spawn("Burst", {0.3f, 0.0f, 0.0f});
  Spawn("Burst", {-0.3f, 0.0f, 0.0f});
  // Two frames are 0.033 s, inside the 0.1 s flash. Eight more make 0.167 s, past its end even for
  // a hit on the second frame. The colour must return to the one read before both hits.
  Steps(2);
  EXPECT_EQ(box->GetComponent<Armour>()->hits_taken, 2);
  EXPECT_EQ(renderer->color, box->GetComponent<Armour>()->flash_color);
  Steps(8);
  EXPECT_EQ(renderer->color, normal);
  EXPECT_EQ(Count("Pillbox(Clone)"), 1);
}

TEST_F(ArmourTest, GunShotsAreStoppedByThePlatingUntilTheLastHit) {
  Spawn("Gunship", {0.0f, 2.0f, 0.0f});
  AIUtility* gun = Launcher("Shot", Owner::p1);
  gun->LaunchPlayerProjectile({0.0f, 0.0f, 0.0f}, 0.2f);
  Steps(15);
  EXPECT_EQ(Count("Shot(Clone)"), 0);  // the plating took it
  EXPECT_EQ(Count("Gunship(Clone)"), 1);
  // The probe writes when its object is destroyed, so an empty list means the ship has not gone
  // down.
  EXPECT_EQ(DestructionProbe::Records().size(), 0u);

  gun->LaunchPlayerProjectile({0.0f, 0.0f, 0.0f}, 0.2f);
  Steps(15);
  EXPECT_EQ(Count("Gunship(Clone)"), 0);
  ASSERT_NE(Record("Gunship(Clone)"), nullptr);
  EXPECT_TRUE(Record("Gunship(Clone)")->by_player);
  EXPECT_EQ(Count("Boom(Clone)"), 1);
}

TEST_F(ArmourTest, ADentedTargetThatLeavesScoresNothing) {
  GameObject* ship = Spawn("Gunship", {0.0f, 2.0f, 0.0f});
  Launcher("Shot", Owner::p1)->LaunchPlayerProjectile({0.0f, 0.0f, 0.0f}, 0.2f);
  Steps(15);
  // One of two hit points is spent, then the ship is removed directly. The earlier shot must not
  // count as a kill: no credit and no explosion.
  world.Destroy(ship);
  Steps(1);
  ASSERT_NE(Record("Gunship(Clone)"), nullptr);
  EXPECT_FALSE(Record("Gunship(Clone)")->by_player);
  EXPECT_EQ(Count("Boom(Clone)"), 0);
}

}  // namespace
}  // namespace kestrin::testing
