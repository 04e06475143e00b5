// The mothership: its three stages, its gunners held until move_out, the
// parts it takes along when the player destroys it (credited to that
// player), the silent exit, and the wreck's drift.
#include "enemies/ilmar_vastrel_ai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/combat_fixture.h"
#include "combat/explosion_physics.h"
#include "enemies/gunner_ai.h"
#include "enemies/ilmar_vastrel_corpse_ai.h"
#include "flow/score_controller.h"
#include "frontend/menu_controller.h"

namespace kestrin {
namespace {

using testing::Owner;

// A small mothership with one part for each case the tests tell apart. The Turret is a gun that
// can be bombed and scores; the Pod scores too and carries its gun one level further down, so that
// gunners have to find the ship from any depth used here. Plating can be bombed but has no
// ScoreAdder and names no explosion, and Spare is inactive, so its 7 points must never show up in
// a score.
constexpr const char* kMothership = R"({
  "name": "Mothership",
  "components": {
    "ObjectIdentifier": {"enemy_type": "ilmar_vastrel"},
    "IlmarVastrelAI": {"ease_speed": 0.02, "corpse": "Wreck"},
    "AIUtility": {},
    "ScoreAdder": {"score": 1000},
    "BombableObject": {"explosion_prefab": "Boom"},
    "BoxArea": {"size": [1, 0.6]},
    "DestructionProbe": {}
  },
  "children": [
    {"name": "Turret", "position": [-3, 0.5], "components": {
      "GunnerAI": {"reload_time": 0.5, "jitter_between_fire": 0.1},
      "AIUtility": {"projectile_prefab": "Pew"},
      "BombableObject": {"explosion_prefab": "Boom"}, "ScoreAdder": {"score": 100},
      "BoxArea": {"size": [0.4, 0.4]}, "DestructionProbe": {}}},
    {"name": "Pod", "position": [3, 0], "components": {
      "BombableObject": {"explosion_prefab": "Boom"}, "ScoreAdder": {"score": 50}, "BoxArea": {"size": [0.4, 0.4]},
      "DestructionProbe": {}},
     "children": [
      {"name": "PodGun", "components": {
        "GunnerAI": {"reload_time": 0.5, "jitter_between_fire": 0.1},
        "AIUtility": {"projectile_prefab": "Pew"}}}]},
    {"name": "Plating", "position": [0, -2.2], "components": {
      "BombableObject": {}, "BoxArea": {"size": [0.4, 0.4]}, "DestructionProbe": {}}},
    {"name": "Spare", "active": false, "components": {
      "BombableObject": {}, "ScoreAdder": {"score": 7}, "DestructionProbe": {}}}
  ]})";

// Sets up a world with the templates a mothership refers to, a menu for the pause, a craft, and
// one score controller for each player, so that a test can see who was credited. Tests often set
// ai_state and movement_vector by hand to start in a later stage without playing through the
// earlier ones.
class IlmarVastrelTest : public testing::CombatTest {
 protected:
  IlmarVastrelTest() {
    AddTemplate(R"({"name": "Pew"})");
    AddTemplate(R"({"name": "Wreck", "components": {
        "IlmarVastrelCorpseAI": {"ease_factor": 0.01}, "AIUtility": {}}})");
    AddTemplate(kMothership);
    menu = world.CreateObject("Menu")->AddComponent<MenuController>();
    score_p1 = AddScore(Owner::p1);
    score_p2 = AddScore(Owner::p2);
    Spawn("Craft", {0, -6, 0});
  }
  ScoreController* AddScore(Owner owner) {
    auto* sc = world.CreateObject("Score")->AddComponent<ScoreController>();
    sc->owner = owner;
    // Far above the 1157 points the whole template holds, so no life bonus is reached during a
    // test.
    sc->fist_life_bonus_threshold = 1000000;
    return sc;
  }
  IlmarVastrelAI* MakeMothership(Vec3 at) { return Spawn("Mothership", at)->GetComponent<IlmarVastrelAI>(); }
  // The owner is set before the next frame runs, so the burst already belongs to that player when
  // it hits.
  void Burst(Vec3 at, Owner owner) { Spawn("Burst", at)->GetComponent<ExplosionPhysics>()->owner = owner; }
  std::vector<GunnerAI*> Gunners() const { return world.FindObjectsOfType<GunnerAI>(); }

  MenuController* menu = nullptr;
  ScoreController* score_p1 = nullptr;
  ScoreController* score_p2 = nullptr;
};

// Entering fast_move at y -3 with the easing step of 0.02 at 60 frames per
// second: past 0 after 49 frames at about 0.102 per frame, then braking by
// 2/60 for three frames and keeping the last step, below ease_speed.
TEST_F(IlmarVastrelTest, FastMoveFromMinusThreeAndTheBrakingThatFollows) {
  IlmarVastrelAI* ship = MakeMothership({0, -3});
  ship->ai_state = IlmarVastrelAI::AIState::fast_move;
  ship->movement_vector = {0, 0.02f, 0};
  int frames = 0;
  while (ship->position().y <= 0.0f && frames < 100) {
    Steps(1);
    ++frames;
  }
  // The step grows by 0.1/60 a frame from 0.02. After 48 frames the ship has covered 2.92 units,
  // after 49 about 3.02, which is past 0, and the step is then 0.02 + 49 * 0.1/60 = 0.102.
  EXPECT_EQ(frames, 49);
  EXPECT_NEAR(ship->movement_vector.y, 0.102f, 5e-4f);
  EXPECT_EQ(ship->ai_state, IlmarVastrelAI::AIState::fast_move) << "y is checked before moving";
  // The frame that switches to move_out brakes already: 0.102 - 0.033 = 0.068, then 0.035, then
  // 0.0017. That is below ease_speed, so braking ends and the ship creeps on upwards instead of
  // stopping.
  for (float expected : {0.068f, 0.035f, 0.0017f, 0.0017f, 0.0017f}) {
    const float before = ship->position().y;
    Steps(1);
    EXPECT_EQ(ship->ai_state, IlmarVastrelAI::AIState::move_out);
    EXPECT_NEAR(ship->position().y - before, expected, 5e-4f);
  }
  EXPECT_LT(ship->movement_vector.y, 0.02f);
  EXPECT_EQ(ship->position().x, 0.0f);
}

TEST_F(IlmarVastrelTest, EasesInUntilFullyInsideTheView) {
  // The view is y -8..8; fast_move starts once y is above -7.5.
  IlmarVastrelAI* ship = MakeMothership({0, -9});
  Steps(1);
  EXPECT_EQ(ship->ai_state, IlmarVastrelAI::AIState::move_in);
  EXPECT_NEAR(ship->position().y, -8.98f, 1e-5f);
  int frames = 1;
  // From -9 to -7.5 is 75 frames at 0.02, well inside the limit of 200.
  while (ship->ai_state == IlmarVastrelAI::AIState::move_in && frames < 200) {
    const float before = ship->position().y;
    Steps(1);
    ++frames;
    if (ship->ai_state == IlmarVastrelAI::AIState::move_in) {
      EXPECT_NEAR(ship->position().y - before, 0.02f, 1e-5f);
    } else {
      EXPECT_GT(before, -7.5f) << "entered strictly inside";
      EXPECT_LE(before - 0.02f, -7.5f + 1e-4f) << "and not a frame later";
    }
  }
  EXPECT_EQ(ship->ai_state, IlmarVastrelAI::AIState::fast_move);
}

TEST_F(IlmarVastrelTest, GunnersHoldTheirFireUntilMoveOutThenFire) {
  IlmarVastrelAI* ship = MakeMothership({0, -9});
  ASSERT_EQ(Gunners().size(), 2u);
  for (GunnerAI* g : Gunners()) EXPECT_EQ(g->ai_ag.get(), ship) << "also two levels down";
  std::vector<float> countdowns;
  for (GunnerAI* g : Gunners()) countdowns.push_back(g->time_since_last_shot);
  int frames = 0;
  for (; frames < 600; ++frames) {
    Steps(1);
    // In the frame of the change the guns, updated after the ship, count.
    if (ship->ai_state == IlmarVastrelAI::AIState::move_out) break;
    for (std::size_t i = 0; i < countdowns.size(); ++i) {
      ASSERT_EQ(Gunners()[i]->time_since_last_shot, countdowns[i]) << "frame " << frames;
    }
  }
  ASSERT_EQ(ship->ai_state, IlmarVastrelAI::AIState::move_out);
  // About 75 frames of easing in and some 84 of fast_move, so near 160 in all.
  EXPECT_GT(frames, 100) << "move_in and fast_move took a while";
  EXPECT_EQ(Count("Pew(Clone)"), 0);
  Steps(60);
  EXPECT_GE(Count("Pew(Clone)"), 2) << "both guns fire in move_out";
  // One second with a reload of 0.5 s has room for three shots a gun at most, as at 0, 0.5 and 1
  // s.
  EXPECT_LE(Count("Pew(Clone)"), 2 * 3);
}

TEST_F(IlmarVastrelTest, GunnersWhoseMothershipIsGoneCountOn) {
  IlmarVastrelAI* ship = MakeMothership({0, -20});  // easing in, far below the view
  Steps(2);
  const float held = Gunners().front()->time_since_last_shot;
  Steps(2);
  EXPECT_EQ(Gunners().front()->time_since_last_shot, held);
  world.Destroy(ship);  // the behaviour alone; the hull and its guns stay
  // The behaviour still holds the guns during the frame in which it is removed, so this frame does
  // not count; only the three after it do. The countdown falls by 1/60 s a frame, despite its
  // name.
  Steps(1);
  Steps(3);
  EXPECT_NEAR(Gunners().front()->time_since_last_shot, held - 3.0f / 60.0f, 1e-4f);
}

TEST_F(IlmarVastrelTest, DestroyedByAPlayerItTakesItsPartsAlongForThatPlayerAndLeavesItsWreck) {
  // Still easing in below the view: the wreck starts with the easing step.
  IlmarVastrelAI* ship = MakeMothership({0, -9});
  Steps(2);
  const Vec3 at = ship->position();
  Burst(at, Owner::p2);
  Steps(3);
  EXPECT_EQ(Count("Mothership(Clone)"), 0);
  EXPECT_EQ(CountLines("instantiating corpse"), 1);

  const auto& records = testing::DestructionProbe::Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().object, "Mothership(Clone)") << "its hook runs before the parts'";
  // The spawned root carries the (Clone) suffix, while its children keep their plain names.
  for (const char* part : {"Mothership(Clone)", "Turret", "Pod"}) {
    const testing::Destruction* d = Record(part);
    ASSERT_NE(d, nullptr) << part;
    EXPECT_TRUE(d->by_player) << part;
    EXPECT_EQ(d->destructor, Owner::p2) << part;
  }
  ASSERT_NE(Record("Plating"), nullptr);
  EXPECT_FALSE(Record("Plating")->by_player) << "no ScoreAdder: left unmarked";
  EXPECT_EQ(Record("Spare"), nullptr) << "an inactive part is not among them";
  EXPECT_EQ(score_p2->score, 1000 + 100 + 50);
  EXPECT_EQ(score_p1->score, 0);
  // Plating adds no fourth explosion, as it names no prefab.
  EXPECT_EQ(Count("Boom(Clone)"), 3) << "the ship, the turret and the pod";

  GameObject* wreck = FindLive("Wreck(Clone)");
  ASSERT_NE(wreck, nullptr);
  auto* drift = wreck->GetComponent<IlmarVastrelCorpseAI>();
  // Created at the ship's last position with its step of 0.02; two frames
  // of easing by 0.01 have passed since (the burst frame and the next).
  EXPECT_NEAR(wreck->position().x, at.x, 1e-5f);
  EXPECT_LT(drift->movement_vector.y, 0.02f);
  // Two easings take the step from 0.02 through 0.01 to about 0; -0.01 is the lowest it can get.
  EXPECT_GE(drift->movement_vector.y, -0.01f);
}

TEST_F(IlmarVastrelTest, LeavingTheScreenCreditsNothingAndLeavesNoWreck) {
  IlmarVastrelAI* ship = MakeMothership({0, 10.4f});
  ship->ai_state = IlmarVastrelAI::AIState::move_out;
  ship->movement_vector = {0, 0.02f, 0};
  Steps(3);  // 10.42: still within 2.5 of the top
  ASSERT_EQ(Count("Mothership(Clone)"), 1);
  // The 0.1 from 10.4 up to 10.5 takes about five frames at 0.02, so eight in all leave time for
  // the removal.
  Steps(5);  // past 10.5
  EXPECT_EQ(Count("Mothership(Clone)"), 0);
  EXPECT_EQ(Count("Wreck(Clone)"), 0);
  EXPECT_EQ(CountLines("instantiating corpse"), 0);
  for (const testing::Destruction& d : testing::DestructionProbe::Records()) {
    EXPECT_FALSE(d.by_player) << d.object;
  }
  EXPECT_EQ(score_p1->score + score_p2->score, 0);
  EXPECT_EQ(Count("Boom(Clone)"), 0);
}

TEST_F(IlmarVastrelTest, WreckSlowsItsClimbThenSinksAtTheMapSpeed) {
  auto* drift = Spawn("Wreck", {0, 0})->GetComponent<IlmarVastrelCorpseAI>();
  drift->SetInitialVector({0.3f, 0.05f, 0});
  // The step is eased before the move, so the first frame already travels 0.04 and not 0.05. The
  // fall then stays at -0.01.
  for (float expected : {0.04f, 0.03f, 0.02f, 0.01f, 0.0f, -0.01f, -0.01f, -0.01f}) {
    const Vec3 before = drift->position();
    Steps(1);
    EXPECT_NEAR(drift->position().y - before.y, expected, 1e-6f);
    EXPECT_EQ(drift->position().x, before.x) << "only the vertical step is kept";
  }
  // A wreck of a fast descent slows to the sinking speed at once.
  auto* falling = Spawn("Wreck", {2, 0})->GetComponent<IlmarVastrelCorpseAI>();
  // A step below the floor is lifted to it in one frame, not by 0.01 at a time, so the first move
  // is -0.01.
  falling->SetInitialVector({0, -0.2f, 0});
  Steps(1);
  EXPECT_NEAR(falling->position().y, -0.01f, 1e-6f);
}

TEST_F(IlmarVastrelTest, PauseHoldsTheShipItsGunsAndTheWreck) {
  IlmarVastrelAI* ship = MakeMothership({0, 2});
  ship->ai_state = IlmarVastrelAI::AIState::move_out;
  auto* drift = Spawn("Wreck", {0, 0})->GetComponent<IlmarVastrelCorpseAI>();
  drift->SetInitialVector({0, 0.05f, 0});
  Steps(2);
  const Vec3 ship_at = ship->position();
  const Vec3 wreck_at = drift->position();
  const Vec3 wreck_step = drift->movement_vector;
  const float countdown = Gunners().front()->time_since_last_shot;
  menu->Toggle();
  // Two seconds are four reloads of 0.5 s, so guns that ignored the pause would have fired.
  Steps(120);
  EXPECT_EQ(ship->position(), ship_at);
  EXPECT_EQ(drift->position(), wreck_at);
  EXPECT_EQ(drift->movement_vector, wreck_step);
  EXPECT_EQ(Gunners().front()->time_since_last_shot, countdown);
  EXPECT_EQ(Count("Pew(Clone)"), 0);
}

}  // namespace
}  // namespace kestrin
