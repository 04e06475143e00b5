// Pickups: a life pickup grants one life up to the limit, once, and goes
// 0.1 s later; a hidden bonus sounds once for each bomb that crosses it.
#include <gtest/gtest.h>

#include "combat/combat_fixture.h"
#include "combat/life_pick_up.h"
#include "flow/life_icon.h"
#include "player/player_controller.h"

namespace kestrin {
namespace {

class PickupsTest : public testing::CombatTest {
 protected:
  void SetUp() override {
    AudioClip chime;
    chime.name = "chime";
    chime.SetSamples(std::vector<std::int16_t>(4410, 0));  // 0.1 s
    content.AddClip(chime);
    AddTemplate(R"({"name": "Icon", "components": {"LifeIcon": {"owner": "p1"}}})");
    AddTemplate(R"({"name": "Craft2", "tag": "Player", "components": {
        "PlayerController": {"owner": "p2"}, "BoxArea": {"size": [1, 1]}}})");
    AddTemplate(R"({"name": "Pickup", "components": {"LifePickUp": {}, "CircleArea": {"radius": 0.3}}})");
    AddTemplate(R"({"name": "Hidden", "components": {"SecretLifeSound": {},
        "AudioSource": {"clip": "chime"}, "BoxArea": {"size": [0.6, 0.6]}}})");
    lives_p1->kestrin_life_prefab = content.FindTemplate("Icon");
  }
  int Icons() const {
    int n = 0;
    for (LifeIcon* icon : world.FindObjectsOfType<LifeIcon>()) n += !icon->game_object().destroy_requested();
    return n;
  }
  int Chimes() const {
    int n = 0;
    for (const AudioEvent& e : AudioSource::Events()) {
      n += e.kind == AudioEvent::Kind::play && e.clip == "chime";
    }
    return n;
  }
};

TEST_F(PickupsTest, ALifePickupGrantsOneLifeBelowTheLimitAndAlwaysGoes) {
  struct Case {
    int lives_before;
    int lives_after;
  } cases[] = {{3, 4}, {4, 5}, {5, 5}, {7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives_before);
    Steps(1);
    lives_p1->life_count = c.lives_before;
    lives_p1->UpdateDisplay();
    Spawn("Pickup", {0, 0});
    GameObject* craft = Spawn("Craft", {0, 0});
    Steps(2);
    EXPECT_EQ(lives_p1->life_count, c.lives_after);
    EXPECT_EQ(lives_p2->life_count, 3) << "the other player's lives are not touched";
    EXPECT_EQ(Icons(), c.lives_after) << "the display follows the count";
    EXPECT_EQ(CountLines("CHECK!"), 1);
    Steps(6);  // 0.1 s after the contact
    EXPECT_EQ(Count("Pickup(Clone)"), 0);
    world.Destroy(craft);
    Steps(1);
    Log::Clear();
  }
}

TEST_F(PickupsTest, ALifePickupGrantsOnceToTheFirstCraftOnly) {
  Steps(1);
  Spawn("Pickup", {0, 0});
  GameObject* first = Spawn("Craft", {0, 0});
  Spawn("Craft2", {0, 0});  // both touch it in the same step
  Steps(2);
  EXPECT_EQ(lives_p1->life_count + lives_p2->life_count, 7);
  // The first craft leaves and comes back within the last 0.1 s.
  first->set_position({3, 0});
  Steps(1);
  first->set_position({0, 0});
  Steps(2);
  EXPECT_EQ(lives_p1->life_count + lives_p2->life_count, 7) << "no second life from one pickup";
  EXPECT_EQ(CountLines("CHECK!"), 1);
}

TEST_F(PickupsTest, ALifePickupIgnoresAllButCraft) {
  Steps(1);
  Spawn("Pickup", {0, 0});
  Spawn("Rock", {0, 0});
  Spawn("Bomb", {0, 0.2f});
  Steps(10);
  EXPECT_EQ(Count("Pickup(Clone)"), 1);
  EXPECT_EQ(lives_p1->life_count, 3);
  EXPECT_EQ(CountLines("CHECK!"), 0);
}

TEST_F(PickupsTest, AHiddenBonusSoundsOnceForEachBombThatCrossesIt) {
  Spawn("Hidden", {0, 0});
  // Two bombs one after the other, each flying up over the bonus; a shot
  // and a rock crossing it make no sound.
  for (const char* crossing : {"Bomb", "Shot", "Rock", "Bomb"}) {
    SCOPED_TRACE(crossing);
    GameObject* o = Spawn(crossing, {0, -2});
    if (auto* driver = o->GetComponent<MassDriver>()) driver->set_enabled(false);
    for (float y = -2.0f; y <= 2.0f; y += 0.25f) {
      o->set_position({0, y});
      Steps(1);
    }
    world.Destroy(o);
    Steps(10);
  }
  EXPECT_EQ(Chimes(), 2);
}

}  // namespace
}  // namespace kestrin
