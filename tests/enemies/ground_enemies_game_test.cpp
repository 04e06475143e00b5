// The ground enemies and the mothership from the shipped content, in the
// shipped game scene: the pinpoint spawner brings the mothership up from
// below, it crosses the view in its three stages, its turrets fire only in
// the last one, and a bomb burst on its bridge takes its parts along for the
// bomb's player and leaves its wreck; left alone it leaves without a trace.
// The level texts bring it in early, and gunners and plennets before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/armour.h"
#include "combat/bombable_object.h"
#include "combat/object_identifier.h"
#include "enemies/gunner_ai.h"
#include "enemies/ilmar_vastrel_ai.h"
#include "flow/score_adder.h"
#include "flow/score_controller.h"
#include "level/level_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "player/player_controller.h"
#include "spawning/dynamic_spawner.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using S = SpawnStruct;
using MothershipState = IlmarVastrelAI::AIState;

class GroundEnemiesGameTest : public ::testing::Test {
 protected:
  GroundEnemiesGameTest() {
    Log::Clear();
    AudioSource::SetKeep(true);  // these tests read what was played
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = test_support::MakeScratch("kestrin_ground_enemies");
    world = test_support::StartGameScene(shipped.content, scratch / "store.json");
  }
  ~GroundEnemiesGameTest() override {
    world.reset();
    fs::remove_all(scratch);
    Log::Clear();
    AudioSource::SetKeep(false);
  }
  // Frames of play with the craft out of harm's way (its hit area off, as
  // the developer invincibility does), so that it stays in play.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      for (PlayerController* pc : world->FindObjectsOfType<PlayerController>()) {
        if (auto* area = pc->GetComponent<BoxArea>()) area->set_enabled(false);
      }
      world->Frame(1.0f / 60.0f);
    }
  }
  DynamicSpawner* Pinpoint() const { return world->Find("PinpointSpawner")->GetComponent<DynamicSpawner>(); }
  GameObject* FindLive(const std::string& name) const {
    for (const auto& o : world->objects()) {
      if (o->name() == name && !o->destroy_requested()) return o.get();
    }
    return nullptr;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& o : world->objects()) n += o->name() == name && !o->destroy_requested();
    return n;
  }
  static int Sounds(const std::string& clip) {
    int n = 0;
    for (const AudioEvent& e : AudioSource::Events()) n += e.clip == clip;
    return n;
  }
  static int Lines(const std::string& line) {
    int n = 0;
    for (const std::string& l : Log::Lines()) n += l == line;
    return n;
  }
  int Score() const { return world->Find("ScoreControllerP1")->GetComponent<ScoreController>()->score; }
  // Runs until the mothership reaches `state` (or is gone); the frames taken.
  int RunUntil(IlmarVastrelAI* ship, Ref<GameObject> alive, MothershipState state, int limit) {
    int frames = 0;
    while (alive && ship->ai_state != state && frames < limit) {
      Steps(1);
      ++frames;
    }
    return frames;
  }
  // Brings the mothership in as the level does: from below the spawner.
  IlmarVastrelAI* BringInTheMothership() {
    Pinpoint()->PlaceEnemy(S::ilmar_vastrel, 0.0f, PinpointProperty::from_below);
    GameObject* ship = FindLive("IlmarVastrel(Clone)");
    EXPECT_NE(ship, nullptr) << "the pinpoint spawner's bank has the mothership";
    return ship ? ship->GetComponent<IlmarVastrelAI>() : nullptr;
  }

  test_support::ShippedContent shipped;
  fs::path scratch;
  std::unique_ptr<World> world;
};

TEST_F(GroundEnemiesGameTest, MothershipCrossesFiresInMoveOutAndBombedLeavesItsWreck) {
  Steps(200);  // the craft is in play
  IlmarVastrelAI* ship = BringInTheMothership();
  ASSERT_NE(ship, nullptr);
  Ref<GameObject> alive = &ship->game_object();
  EXPECT_LT(ship->position().y, -10.0f) << "it starts below the view";
  const std::vector<GunnerAI*> turrets = ship->game_object().GetComponentsInChildren<GunnerAI>();
  ASSERT_EQ(turrets.size(), 4u);
  for (GunnerAI* t : turrets) EXPECT_EQ(t->ai_ag.get(), ship);

  RunUntil(ship, alive, MothershipState::fast_move, 900);
  ASSERT_EQ(ship->ai_state, MothershipState::fast_move);
  RunUntil(ship, alive, MothershipState::move_out, 900);
  ASSERT_EQ(ship->ai_state, MothershipState::move_out);
  EXPECT_EQ(Sounds("ilmar_vastrel_gun"), 0) << "silent until move_out";
  EXPECT_EQ(Count("EnemyShot(Clone)"), 0);

  // It brakes in the upper half, where the craft's bombs land. Its bridge is
  // armoured: the craft follows it up so that its bombs (which burst 10
  // units above the craft) keep finding the bridge, and the third burst
  // there brings it down; each one before leaves a mark of damage.
  int parts = 0;
  ship->game_object().VisitHierarchy([&](GameObject& o) {
    parts += o.GetComponent<BombableObject>() && &o != &ship->game_object() ? 1 : 0;
  });
  EXPECT_EQ(parts, 6) << "four turrets and two reactor pods";
  const int before = Score();
  int worth = 0;  // the ship and all its parts
  ship->game_object().VisitHierarchy([&](GameObject& o) {
    if (const auto* sa = o.GetComponent<ScoreAdder>()) worth += sa->score;
  });
  ASSERT_GT(worth, ship->GetComponent<ScoreAdder>()->score);
  int shots_before_end = 0;
  int frames = 0;
  Armour* armour = ship->GetComponent<Armour>();
  ASSERT_NE(armour, nullptr);
  ASSERT_EQ(armour->hit_points, 3);
  int hits_seen = 0;
  int marks_seen = 0;
  while (alive && frames < 60 * 10) {
    shots_before_end = Sounds("ilmar_vastrel_gun");
    hits_seen = armour->hits_taken;
    marks_seen = 0;
    for (const Ref<GameObject>& mark : armour->damage_marks)
      marks_seen += mark && mark->active_self() ? 1 : 0;
    for (PlayerController* craft : world->FindObjectsOfType<PlayerController>()) {
      // A bomb flies 40 frames (10 units at 0.25): aim where the bridge will be.
      const float bridge_y = ship->position().y + 0.25f + 40.0f * ship->movement_vector.y;
      craft->set_position({0.0f, std::max(bridge_y - 10.0f, -7.0f), 0.0f});
    }
    Steps(1);
    ++frames;
  }
  ASSERT_FALSE(alive) << "bombed within 10 s of move_out";
  EXPECT_EQ(hits_seen, 2) << "two bursts on the bridge before the last";
  EXPECT_EQ(marks_seen, 2) << "each showing its damage";
  EXPECT_GE(shots_before_end, 2) << "its turrets fired before the end";
  EXPECT_GE(Count("EnemyShot(Clone)"), 1);
  EXPECT_EQ(Lines("instantiating corpse"), 1);
  EXPECT_EQ(Count("IlmarVastrelWreck(Clone)"), 1);
  EXPECT_EQ(Count("IlmarVastrelBlast(Clone)"), 1);
  EXPECT_EQ(Count("IlmarVastrelPartBlast(Clone)"), parts) << "each turret and pod goes up";
  EXPECT_EQ(Sounds("ilmar_vastrel_blast"), 1);
  EXPECT_GE(Score() - before, worth) << "the ship and all its parts";

  // The wreck drifts on, sinks at the map's speed and is gone once off the view.
  GameObject* wreck = FindLive("IlmarVastrelWreck(Clone)");
  ASSERT_NE(wreck, nullptr);
  Ref<GameObject> wreck_ref = wreck;
  const float wreck_y = wreck->position().y;
  Steps(60);
  ASSERT_TRUE(wreck_ref);
  EXPECT_LT(wreck->position().y, wreck_y + 1.0f) << "its climb dies away";
  Steps(60 * 40);
  EXPECT_FALSE(wreck_ref);
}

TEST_F(GroundEnemiesGameTest, MothershipLeftAloneLeavesWithoutCreditOrWreck) {
  Steps(200);
  for (PlayerController* pc : world->FindObjectsOfType<PlayerController>()) pc->bomb_reload_time = 1e6f;
  IlmarVastrelAI* ship = BringInTheMothership();
  ASSERT_NE(ship, nullptr);
  Ref<GameObject> alive = &ship->game_object();
  int frames = 0;
  while (alive && frames < 60 * 40) {
    Steps(1);
    ++frames;
  }
  EXPECT_FALSE(alive) << "it climbed out of the top";
  EXPECT_GT(Sounds("ilmar_vastrel_gun"), 0);
  EXPECT_EQ(Lines("instantiating corpse"), 0);
  EXPECT_EQ(Count("IlmarVastrelWreck(Clone)"), 0);
  EXPECT_EQ(Sounds("ilmar_vastrel_part_blast"), 0);
  EXPECT_EQ(Sounds("ilmar_vastrel_blast"), 0);
}

TEST_F(GroundEnemiesGameTest, EmplacementsAndAirKindsComeFromTheLevelsBanks) {
  Steps(200);
  // Both brumel kinds from the pinpoint bank fire at the craft.
  Pinpoint()->PlaceEnemy(S::brumel, -2.0f, PinpointProperty::clear);
  Pinpoint()->PlaceEnemy(S::ustel_brumel, 2.0f, PinpointProperty::clear);
  ASSERT_EQ(Count("Brumel(Clone)"), 1);
  ASSERT_EQ(Count("UstelBrumel(Clone)"), 1);
  EXPECT_EQ(FindLive("UstelBrumel(Clone)")->GetComponentsInChildren<GunnerAI>().size(), 2u);
  Steps(60 * 4);
  EXPECT_GE(Sounds("brumel_gun"), 1);
  EXPECT_GE(Sounds("ustel_brumel_gun"), 2);

  // The static spawners' banks make plennets flying each way, the dynamic
  // one heskorbs; all three leave once off the view.
  DynamicSpawner* top = world->Find("StaticTopSpawner")->GetComponent<DynamicSpawner>();
  DynamicSpawner* bottom = world->Find("StaticBottomSpawner")->GetComponent<DynamicSpawner>();
  DynamicSpawner* dynamic = world->Find("DynamicSpawner")->GetComponent<DynamicSpawner>();
  top->allowed_to_spawn = {S::plennet};
  bottom->allowed_to_spawn = {S::plennet};
  dynamic->allowed_to_spawn = {S::hesk_orbel};
  top->SelectEnemyToSpawn();
  bottom->SelectEnemyToSpawn();
  dynamic->SelectEnemyToSpawn();
  top->allowed_to_spawn = bottom->allowed_to_spawn = dynamic->allowed_to_spawn = {S::clear};
  std::vector<Ref<GameObject>> made;
  for (const char* name : {"Plennet(Clone)", "PlennetRising(Clone)", "HeskOrbel(Clone)"}) {
    GameObject* o = FindLive(name);
    ASSERT_NE(o, nullptr) << name;
    made.emplace_back(o);
  }
  const float down_from = made[0]->position().y;
  const float up_from = made[1]->position().y;
  Steps(30);
  if (made[0]) {
    EXPECT_LT(made[0]->position().y, down_from);
  }
  if (made[1]) {
    EXPECT_GT(made[1]->position().y, up_from);
  }
  Steps(60 * 12);
  for (const Ref<GameObject>& o : made) EXPECT_FALSE(o) << "gone once it left the view";
}

TEST_F(GroundEnemiesGameTest, LevelBringsTheMothershipEarlyAndGunnersAndPlennetsBeforeIt) {
  auto area_lists = [&](const std::string& text, bool pinpoint, int last_area) {
    std::set<S::EnemyType> kinds;
    std::set<std::pair<S::EnemyType, S::EnemyType>> placed;
    const auto parsed = LevelLoader::Parse(shipped.content.FindText(text)->text, pinpoint, text);
    EXPECT_EQ(parsed.errors, std::vector<std::string>{}) << text;
    for (const auto& [area, table] : parsed.descriptor.data) {
      if (area > last_area) continue;
      for (const auto& [segment, list] : table) kinds.insert(list->begin(), list->end());
    }
    for (const auto& [area, table] : parsed.descriptor.static_data) {
      if (area > last_area) continue;
      for (const auto& [key, list] : table) {
        kinds.insert(list->front());
        placed.insert({list->front(), list->size() > 1 ? (*list)[1] : S::clear});
      }
    }
    return std::make_pair(kinds, placed);
  };
  const auto [early, early_placed] = area_lists("levels/pinpoint.txt", true, 6);
  EXPECT_TRUE(early_placed.count({S::ilmar_vastrel, S::from_below}))
      << "the mothership climbs in from below within the first six areas";
  const auto [first, first_placed] = area_lists("levels/pinpoint.txt", true, 3);
  EXPECT_TRUE(first.count(S::brumel)) << "gun emplacements in the first three areas";
  bool plennets = false;
  for (const char* text : {"levels/static_top.txt", "levels/static_bottom.txt", "levels/dynamic.txt"}) {
    plennets |= area_lists(text, false, 3).first.count(S::plennet) > 0;
  }
  EXPECT_TRUE(plennets) << "plennets in the first three areas";
}

// The whole level: each of the sixteen areas places objects of its own and
// gives the timed spawners lists of its own, and between them the texts use
// every kind there is.
TEST_F(GroundEnemiesGameTest, EveryAreaHasItsOwnMixAndPlacementsAndEveryKindIsUsed) {
  std::set<S::EnemyType> used;
  std::map<int, std::set<S::EnemyType>> placed;  // area -> kinds placed there
  std::map<int, int> ground;                     // area -> ground placements
  const auto pin =
      LevelLoader::Parse(shipped.content.FindText("levels/pinpoint.txt")->text, true, "pinpoint");
  ASSERT_EQ(pin.errors, std::vector<std::string>{});
  for (const auto& [area, table] : pin.descriptor.static_data) {
    for (const auto& [key, list] : table) {
      placed[area].insert(list->front());
      used.insert(list->front());
      const Template* t = nullptr;
      for (const Template* candidate : Pinpoint()->enemy_prefab_banks) {
        if (candidate && ObjectIdentifier::KindOfTemplate(*candidate) == list->front()) t = candidate;
      }
      ASSERT_NE(t, nullptr) << EnemyTypeName(list->front());
      GameObject* probe = shipped.content.Instantiate(*world, t->name, {20.0f, 0.0f, 0.0f});
      bool on_ground = false;
      probe->VisitHierarchy([&](GameObject& o) { on_ground |= o.GetComponent<BombableObject>() != nullptr; });
      ground[area] += on_ground ? 1 : 0;
      world->Destroy(probe);
    }
  }
  Steps(1);
  std::map<int, std::set<S::EnemyType>> timed;  // area -> kinds of its timed lists
  for (const char* text : {"levels/dynamic.txt", "levels/static_top.txt", "levels/static_bottom.txt"}) {
    const auto parsed = LevelLoader::Parse(shipped.content.FindText(text)->text, false, text);
    ASSERT_EQ(parsed.errors, std::vector<std::string>{});
    for (const auto& [area, table] : parsed.descriptor.data) {
      for (const auto& [segment, list] : table) {
        for (S::EnemyType k : *list) {
          if (k != S::clear) timed[area].insert(k), used.insert(k);
        }
      }
    }
  }
  for (int area = 1; area <= 16; ++area) {
    SCOPED_TRACE(::testing::Message() << "area " << area);
    EXPECT_GE(ground[area], 6) << "ground targets and guns to bomb";
    EXPECT_TRUE(placed[area].count(S::secret_life_up)) << "a hidden bonus";
    EXPECT_GE(timed[area].size(), 3u) << "a mix for the timed spawners";
  }
  for (int area : {6, 11, 16}) EXPECT_TRUE(placed[area].count(S::ilmar_vastrel)) << "mothership in " << area;
  for (int k = S::pellun; k <= S::secret_life_up; ++k) {
    EXPECT_TRUE(used.count(static_cast<S::EnemyType>(k))) << EnemyTypeName(static_cast<S::EnemyType>(k));
  }
}

}  // namespace
}  // namespace kestrin
