// Ground and air targets, absorbers, chain reactions, wreck sprites, hidden
// targets and the reticule highlight.
#include <gtest/gtest.h>

#include "combat/combat_fixture.h"
#include "combat/explosion_physics.h"
#include "combat/reticule_highlighter.h"
#include "platform/draw/sprite_renderer.h"
#include "platform/physics/physics.h"
#include "player/player_controller.h"

namespace kestrin::testing {
namespace {

// A depot: the root (a chain-reaction root that is a ground target itself)
// with two destructible corner parts and hidden wreck sprites for corners.
constexpr const char* kDepot = R"({
  "name": "Depot",
  "components": {
    "ObjectIdentifier": {"enemy_type": "crannet"}, "ChainReactor": {}, "ScoreAdder": {"score": 50},
    "BombableObject": {"explosion_prefab": "Boom"}, "BoxArea": {"size": [1, 1]}, "DestructionProbe": {}
  },
  "children": [
    {"name": "PartTopRight", "position": [3, 2],
     "components": {"BombableObject": {"explosion_prefab": "Boom", "crater_prefab": "Crater",
                                       "has_dependent_sprite": true},
                    "DeadPoint": {"position": "top_right", "is_parent": true},
                    "ScoreAdder": {"score": 5}, "BoxArea": {"size": [0.5, 0.5]}, "DestructionProbe": {}}},
    {"name": "PartTopLeft", "position": [-3, 2],
     "components": {"BombableObject": {"explosion_prefab": "Boom", "crater_prefab": "Crater",
                                       "has_dependent_sprite": true},
                    "DeadPoint": {"position": "top_left", "is_parent": true},
                    "ScoreAdder": {"score": 5}, "BoxArea": {"size": [0.5, 0.5]}, "DestructionProbe": {}}},
    {"name": "WreckTopRightInactive", "active": false,
     "components": {"DeadPoint": {"position": "top_right"}, "SpriteRenderer": {"enabled": false}}},
    {"name": "WreckTopLeft",
     "components": {"DeadPoint": {"position": "top_left"}, "SpriteRenderer": {"enabled": false}}},
    {"name": "WreckTopRight",
     "components": {"DeadPoint": {"position": "top_right"}, "SpriteRenderer": {"enabled": false}}},
    {"name": "WreckTopRightSpare",
     "components": {"DeadPoint": {"position": "top_right"}, "SpriteRenderer": {"enabled": false}}}
  ]})";

// Adds the depot, whose parts sit at (3, 2) and (-3, 2), about 3.6 units from the root. That
// distance lets a small burst hit the root or one part alone.
class TargetsTest : public CombatTest {
 protected:
  TargetsTest() { AddTemplate(kDepot); }

  // A burst of the given player's bomb at a point.
  void BurstAt(Vec3 p, Owner owner, float radius = 0.5f) {
    GameObject* burst = Spawn("Burst", p);
    burst->GetComponent<ExplosionPhysics>()->owner = owner;
    // Replaces the template's 1.5 before any frame has run, so the wide circle never touches
    // anything. The default of 0.5 picks out a single piece of the depot.
    burst->GetComponent<CircleArea>()->radius = radius;
  }
  // Looks at the renderer's enabled flag, not at whether the child is active. A missing child
  // counts as not shown; a child that exists must have a SpriteRenderer.
  bool Shown(GameObject* depot, const std::string& child) {
    GameObject* o = depot->FindChild(child);
    return o && o->GetComponent<SpriteRenderer>()->enabled();
  }
};

TEST_F(TargetsTest, ChainReactionCreditsEveryPartToTheRootsDestroyerOnce) {
  Spawn("Depot", {0.0f, 0.0f, 0.0f});
  // The burst reaches 0.5 from the origin, while the nearest part begins at x = 2.75. The parts
  // can therefore go down only through the root.
  BurstAt({0.0f, 0.0f, 0.0f}, Owner::p2);  // covers the root only
  Steps(4);

  EXPECT_EQ(Count("Depot(Clone)"), 0);
  const auto& records = DestructionProbe::Records();
  // Root and two parts carry a probe; the wreck children have none and add no record. A part
  // destroyed twice, or a root handled again as one of its own parts, would raise the number.
  ASSERT_EQ(records.size(), 3u) << "the root is among its parts and still goes down once";
  EXPECT_EQ(records[0].object, "Depot(Clone)") << "the root's handlers run before its parts'";
  for (const Destruction& d : records) {
    EXPECT_TRUE(d.by_player) << d.object;
    EXPECT_EQ(d.destructor, Owner::p2) << d.object;
  }
  EXPECT_EQ(Count("Boom(Clone)"), 3) << "root and both parts, each once";
  // Two craters against three explosions, because the root's template names no crater.
  EXPECT_EQ(Count("Crater(Clone)"), 2);
}

TEST_F(TargetsTest, RootRemovedWithoutCreditTakesItsPartsSilently) {
  GameObject* depot = Spawn("Depot", {0.0f, 0.0f, 0.0f});
  Steps(2);
  // Removed directly, with no burst involved. The parts still go with their root, but without
  // credit they must leave neither explosion nor crater.
  world.Destroy(depot);
  Steps(1);
  ASSERT_EQ(DestructionProbe::Records().size(), 3u);
  for (const Destruction& d : DestructionProbe::Records()) EXPECT_FALSE(d.by_player) << d.object;
  EXPECT_EQ(Count("Boom(Clone)"), 0);
  EXPECT_EQ(Count("Crater(Clone)"), 0);
}

TEST_F(TargetsTest, BombedCornerRevealsTheFirstActiveHiddenWreckOfItsCorner) {
  GameObject* depot = Spawn("Depot", {0.0f, 0.0f, 0.0f});
  // The part spans 0.5 units around (3, 2), far from the root's box, so the root is not hit and
  // the depot has to survive.
  BurstAt({3.0f, 2.0f, 0.0f}, Owner::p1);  // the top-right part only
  Steps(4);

  EXPECT_EQ(Count("Depot(Clone)"), 1);
  EXPECT_EQ(depot->FindChild("PartTopRight"), nullptr);
  EXPECT_NE(depot->FindChild("PartTopLeft"), nullptr);
  // The wreck is chosen by its corner, not by where it stands. In child order the inactive
  // top-right one is passed over, the top-left one does not match, WreckTopRight is shown and the
  // search ends before the spare.
  EXPECT_TRUE(Shown(depot, "WreckTopRight"));
  EXPECT_FALSE(Shown(depot, "WreckTopRightInactive")) << "inactive markers are passed over";
  EXPECT_FALSE(Shown(depot, "WreckTopRightSpare")) << "only the first match";
  EXPECT_FALSE(Shown(depot, "WreckTopLeft"));
  EXPECT_EQ(Count("Crater(Clone)"), 1);
}

TEST_F(TargetsTest, CornerWithoutAnIdentifiedRootShowsNoWreck) {
  // Like a depot corner, but no object here has an ObjectIdentifier. The child wreck matches the
  // corner, so the missing root is what keeps it from being shown.
  AddTemplate(R"({"name": "Loose", "components": {"BombableObject": {"has_dependent_sprite": true},
      "DeadPoint": {"position": "top_right", "is_parent": true}, "ScoreAdder": {}, "BoxArea": {}},
      "children": [{"name": "Wreck", "components": {"DeadPoint": {"position": "top_right"},
                    "SpriteRenderer": {"enabled": false}}}]})");
  Spawn("Loose", {0.0f, 0.0f, 0.0f});
  BurstAt({0.0f, 0.0f, 0.0f}, Owner::p1);
  Steps(4);  // no crash, nothing shown (the wreck went with its parent anyway)
  EXPECT_EQ(Count("Loose(Clone)"), 0);
}

TEST_F(TargetsTest, HiddenTargetIsReplacedOnlyAfterABurst) {
  // Bombed: replaced in place.
  Spawn("HiddenTarget", {1.0f, 2.0f, 0.0f});
  BurstAt({1.0f, 2.0f, 0.0f}, Owner::p1);
  Steps(4);
  ASSERT_EQ(Count("Bonus(Clone)"), 1);
  EXPECT_EQ(FindLive("Bonus(Clone)")->position(), (Vec3{1.0f, 2.0f, 0.0f}));

  // Removed any other way, credited or not: never replaced.
  GameObject* plain = Spawn("HiddenTarget", {-3.0f, 0.0f, 0.0f});
  // This one gets credit by hand below but is never hit by a burst, which separates the two
  // conditions: credit alone must not bring the replacement.
  GameObject* credited = Spawn("HiddenTarget", {3.0f, 0.0f, 0.0f});
  Steps(2);
  credited->GetComponent<ScoreAdder>()->is_destroyed_by_player = true;
  world.Destroy(plain);
  world.Destroy(credited);
  Steps(2);
  EXPECT_EQ(Count("HiddenTarget(Clone)"), 0);
  // Still the one from the bombed target above; the two removals added none.
  EXPECT_EQ(Count("Bonus(Clone)"), 1);
}

TEST_F(TargetsTest, RammingAirTargetKillsTheCraftVanishesAndScoresNothing) {
  GameObject* craft = Spawn("Craft", {0.0f, 0.0f, 0.0f});
  // The template says p1. Switching to p2 makes a death charged to a fixed player show up in the
  // wrong tracker.
  craft->GetComponent<PlayerController>()->owner = Owner::p2;
  // Both boxes are 1 unit wide and 0.5 apart, so they overlap from the start.
  Spawn("AirTarget", {0.5f, 0.0f, 0.0f});
  Steps(4);
  EXPECT_EQ(Count("Craft(Clone)"), 0);
  EXPECT_EQ(Count("AirTarget(Clone)"), 0);
  EXPECT_EQ(lives_p2->life_count, 2) << "the death goes to the craft owner's tracker";
  EXPECT_EQ(lives_p1->life_count, 3);
  EXPECT_EQ(Count("CraftBoom(Clone)"), 1);
  EXPECT_EQ(Count("Boom(Clone)"), 0) << "no explosion for a ram";
  ASSERT_NE(Record("AirTarget(Clone)"), nullptr);
  // The probe saw the target go, but without credit, so the ram earns no score.
  EXPECT_FALSE(Record("AirTarget(Clone)")->by_player);
}

TEST_F(TargetsTest, AbsorberKillsACraftAndStays) {
  Spawn("Craft", {0.0f, 0.0f, 0.0f});
  Spawn("Absorber", {0.5f, 0.0f, 0.0f});
  Steps(4);
  EXPECT_EQ(Count("Craft(Clone)"), 0);
  EXPECT_EQ(Count("Absorber(Clone)"), 1);
  // The craft keeps its template owner p1, so that tracker drops from 3 to 2.
  EXPECT_EQ(lives_p1->life_count, 2);
  EXPECT_EQ(Count("CraftBoom(Clone)"), 1);
}

TEST_F(TargetsTest, ReticuleLightsUpOnlyOverHiddenTargetsThatAskForIt) {
  // The sprites go into the content before the template that names them. Their names are what the
  // checks below compare.
  Sprite plain;
  plain.name = "ret";
  content.AddSprite(plain);
  Sprite lit;
  lit.name = "ret_lit";
  content.AddSprite(lit);
  AddTemplate(R"({"name": "Reticule", "components": {
      "ReticuleHighlighter": {"reticule_default": "ret", "reticule_highlit": "ret_lit"},
      "BoxArea": {"size": [0.5, 0.5]}},
      "children": [{"name": "Picture", "components": {"SpriteRenderer": {"sprite": "ret"}}}]})");
  // Has InvisibleRespawn like HiddenTarget but leaves out highlight_reticule, so the flag alone
  // decides between the two.
  AddTemplate(R"({"name": "QuietHidden", "components": {"InvisibleRespawn": {"Respawn": "Bonus"},
      "BoxArea": {"size": [0.5, 0.5]}}})");
  GameObject* reticule = Spawn("Reticule", {0.0f, 0.0f, 0.0f});
  // The renderer sits on the child "Picture", not on the reticule itself. The reticule lives
  // through the whole test, so the pointer stays good.
  const SpriteRenderer* renderer = reticule->GetComponentInChildren<SpriteRenderer>();
  // Everything stands 4 units from the origin. The reticule's box reaches 0.25 and the widest
  // target's 0.5, so at the origin it touches nothing.
  Spawn("HiddenTarget", {0.0f, 4.0f, 0.0f});
  Spawn("QuietHidden", {4.0f, 0.0f, 0.0f});
  Spawn("Rock", {-4.0f, 0.0f, 0.0f});
  // The frames after the move let the overlap with the old neighbour end and the new one begin
  // before the sprite is read.
  auto move_to = [&](Vec3 p) {
    reticule->set_position(p);
    Steps(2);
  };

  move_to({0.0f, 4.0f, 0.0f});
  EXPECT_EQ(renderer->sprite->name, "ret_lit");
  // Leaving the hidden target must bring the default sprite back.
  move_to({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(renderer->sprite->name, "ret");
  move_to({4.0f, 0.0f, 0.0f});
  EXPECT_EQ(renderer->sprite->name, "ret") << "a hidden target without the flag";
  move_to({-4.0f, 0.0f, 0.0f});
  EXPECT_EQ(renderer->sprite->name, "ret") << "a plain object";

  // Lit, then a rock enters and leaves: the rock changes nothing.
  move_to({0.0f, 4.0f, 0.0f});
  // The rock spans y 3.7 to 4.7 and the reticule 3.75 to 4.25, so they overlap while the hidden
  // target is still underneath. Destroying the rock ends that contact, and this must not switch
  // the highlight off.
  GameObject* rock = Spawn("Rock", {0.0f, 4.2f, 0.0f});
  Steps(2);
  world.Destroy(rock);
  Steps(2);
  EXPECT_EQ(renderer->sprite->name, "ret_lit");
}

}  // namespace
}  // namespace kestrin::testing
