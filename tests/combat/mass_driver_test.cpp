// The player's gun shots and bombs: launch, flight, burst point, the contact
// table, and the craft's death.
#include <gtest/gtest.h>

#include "combat/combat_fixture.h"
#include "combat/mass_driver.h"
#include "combat/explosion_maker.h"
#include "combat/explosion_physics.h"
#include "frontend/menu_controller.h"

namespace kestrin::testing {
namespace {

struct ContactCase {
  const char* shot;   // "Shot" (gun) or "Bomb"
  const char* other;  // template placed where the shot is launched
  bool shot_removed;
  bool other_removed;
  bool craft_killed;  // one life of p1 lost, "Player is D-E-D", its explosion
  bool credited;      // the other's kill credit goes to the shot's owner (p2)
  int absorber_sounds;
};

class ContactTableTest : public CombatTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTableTest, FirstMatchingRowDecides) {
  const ContactCase& c = GetParam();
  GameObject* other = Spawn(c.other, {0.0f, 0.0f, 0.0f});
  Ref<GameObject> other_ref = other;
  // Fired by the second player at speed 0, so it sits on the other object.
  Launcher(c.shot, Owner::p2)->LaunchPlayerProjectile({0.0f, 0.0f, 0.0f}, 0.0f);
  const std::string shot_name = std::string(c.shot) + "(Clone)";
  ASSERT_EQ(Count(shot_name), 1);

  Steps(4);

  EXPECT_EQ(Count(shot_name), c.shot_removed ? 0 : 1);
  EXPECT_EQ(static_cast<bool>(other_ref), !c.other_removed);
  EXPECT_EQ(lives_p1->life_count, c.craft_killed ? 2 : 3);
  EXPECT_EQ(lives_p2->life_count, 3) << "the shooter's own lives are never touched";
  EXPECT_EQ(CountLines("Player is D-E-D"), c.craft_killed ? 1 : 0);
  EXPECT_EQ(Count("CraftBoom(Clone)"), c.craft_killed ? 1 : 0);
  const Destruction* d = Record("AirTarget(Clone)");
  EXPECT_EQ(d != nullptr && d->by_player && d->destructor == Owner::p2, c.credited);
  EXPECT_EQ(Count("Boom(Clone)"), c.credited ? 1 : 0);
  int clanks = 0;
  for (const AudioEvent& e : AudioSource::Events()) clanks += e.clip == "clank" ? 1 : 0;
  EXPECT_EQ(clanks, c.absorber_sounds);
}

// The table is aligned by hand, one column a field.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ContactTableTest,
    ::testing::Values(
        //          shot    other           shot_rm other_rm killed credited sounds
        ContactCase{"Shot", "Shredder",     true,   false,   false,  false,   0},
        ContactCase{"Bomb", "Shredder",     true,   false,   false,  false,   0},
        ContactCase{"Shot", "AirTarget",    true,   true,    false,  true,    0},
        ContactCase{"Bomb", "AirTarget",    false,  false,   false,  false,   0},
        ContactCase{"Shot", "Craft",        true,   true,    true,   false,   0},
        ContactCase{"Bomb", "Craft",        true,   true,    true,   false,   0},
        ContactCase{"Shot", "Absorber",     true,   false,   false,  false,   1},
        ContactCase{"Bomb", "Absorber",     false,  false,   false,  false,   0},
        ContactCase{"Shot", "Rock",         false,  false,   false,  false,   0},
        ContactCase{"Bomb", "Rock",         false,  false,   false,  false,   0},
        ContactCase{"Shot", "GroundTarget", false,  false,   false,  false,   0},
        ContactCase{"Bomb", "GroundTarget", false,  false,   false,  false,   0}),
    [](const ::testing::TestParamInfo<ContactCase>& info) {
      return std::string(info.param.shot) + "On" + info.param.other;
    });
// clang-format on

TEST_F(CombatTest, LaunchersGiveOwnerSpeedAndBurstPoint) {
  AIUtility* gun = Launcher("Shot", Owner::p2);
  gun->LaunchPlayerProjectile({1.0f, -2.0f, 0.0f}, 0.3f);
  GameObject* shot = FindLive("Shot(Clone)");
  ASSERT_NE(shot, nullptr);
  const MassDriver* driver = shot->GetComponent<MassDriver>();
  EXPECT_EQ(driver->owner, Owner::p2);
  EXPECT_EQ(driver->projectile_vector, (Vec3{0.0f, 0.3f, 0.0f}));
  EXPECT_FALSE(driver->explosion_maker) << "a gun shot never bursts";
  EXPECT_EQ(driver->life_controllers.size(), 2u);
  EXPECT_EQ(AudioSource::Events().size(), 1u) << "the shot sounds when it appears";

  AIUtility* bay = Launcher("Bomb", Owner::p2);
  bay->LaunchPlayerBomb({1.0f, -2.0f, 0.0f}, 0.25f);
  const MassDriver* bomb = FindLive("Bomb(Clone)")->GetComponent<MassDriver>();
  ASSERT_TRUE(bomb->explosion_maker);
  EXPECT_EQ(bomb->explosion_location, (Vec3{1.0f, 8.0f, 0.0f}));
  EXPECT_EQ(bomb->explosion_maker->owner, Owner::p2);

  Steps(10);  // moves a step per frame, not scaled by frame time
  EXPECT_NEAR(shot->position().y, -2.0f + 10 * 0.3f, 1e-4f);
}

TEST_F(CombatTest, BombBurstsOnlyIfAFrameBringsItWithinReach) {
  // Step 0.25: 10 units in exactly 40 frames.
  Launcher("Bomb", Owner::p1)->LaunchPlayerBomb({0.0f, 0.0f, 0.0f}, 0.25f);
  Steps(39);
  EXPECT_EQ(Count("Burst(Clone)"), 0);
  EXPECT_EQ(Count("Bomb(Clone)"), 1);
  Steps(1);
  ASSERT_EQ(Count("Burst(Clone)"), 1);
  EXPECT_EQ(Count("Bomb(Clone)"), 0);
  EXPECT_NEAR(FindLive("Burst(Clone)")->position().y, 10.0f, 1e-4f);

  // Step 0.3 passes the point at distances 0.1 and 0.2 and flies on until a
  // shredder takes it.
  Steps(60);  // the first burst is long gone
  Launcher("Bomb", Owner::p1)->LaunchPlayerBomb({3.0f, -20.0f, 0.0f}, 0.3f);
  Spawn("Shredder", {3.0f, 0.0f, 0.0f});
  Steps(45);
  EXPECT_EQ(Count("Burst(Clone)"), 0);
  ASSERT_EQ(Count("Bomb(Clone)"), 1);
  EXPECT_GT(FindLive("Bomb(Clone)")->position().y, -10.0f + 0.3f);
  Steps(30);
  EXPECT_EQ(Count("Bomb(Clone)"), 0);
  EXPECT_EQ(Count("Burst(Clone)"), 0);
}

TEST_F(CombatTest, CraftDiesOnceWhenSeveralHostilesTouchItInOneStep) {
  Spawn("Craft", {0.0f, 0.0f, 0.0f});
  Spawn("AirTarget", {0.7f, 0.0f, 0.0f});
  Spawn("Absorber", {-0.7f, 0.0f, 0.0f});
  Launcher("Shot", Owner::p1)->LaunchPlayerProjectile({0.0f, 0.2f, 0.0f}, 0.0f);
  Launcher("Bomb", Owner::p2)->LaunchPlayerProjectile({0.0f, -0.2f, 0.0f}, 0.0f);

  Steps(4);

  EXPECT_EQ(Count("Craft(Clone)"), 0);
  EXPECT_EQ(lives_p1->life_count, 2) << "one death, one life";
  EXPECT_EQ(Count("CraftBoom(Clone)"), 1);
  EXPECT_LE(CountLines("Player is D-E-D"), 1);
  // What the contacts do to their other sides stays: the shots and the
  // ramming air target are gone, the absorber stays, nothing scores.
  EXPECT_EQ(Count("Shot(Clone)"), 0);
  EXPECT_EQ(Count("Bomb(Clone)"), 0);
  EXPECT_EQ(Count("AirTarget(Clone)"), 0);
  EXPECT_EQ(Count("Absorber(Clone)"), 1);
  const Destruction* air = Record("AirTarget(Clone)");
  ASSERT_NE(air, nullptr);
  EXPECT_FALSE(air->by_player);
}

TEST_F(CombatTest, ANewCraftInALaterFrameCanDieAgain) {
  Spawn("Craft", {0.0f, 0.0f, 0.0f});
  Launcher("Shot", Owner::p1)->LaunchPlayerProjectile({0.0f, 0.0f, 0.0f}, 0.0f);
  Steps(4);
  Spawn("Craft", {0.0f, 0.0f, 0.0f});
  Launcher("Shot", Owner::p1)->LaunchPlayerProjectile({0.0f, 0.0f, 0.0f}, 0.0f);
  Steps(4);
  EXPECT_EQ(lives_p1->life_count, 1);
  EXPECT_EQ(CountLines("Player is D-E-D"), 2);
}

TEST_F(CombatTest, PauseFreezesFlightAndBurstAgeWhileContactsStillAct) {
  auto* menu = world.CreateObject("PauseMenu")->AddComponent<MenuController>();
  Launcher("Bomb", Owner::p2)->LaunchPlayerBomb({0.0f, 0.0f, 0.0f}, 0.25f);
  Steps(20);
  GameObject* bomb = FindLive("Bomb(Clone)");
  ASSERT_NE(bomb, nullptr);
  const float y = bomb->position().y;
  EXPECT_NEAR(y, 5.0f, 1e-4f);

  menu->game_is_paused = true;
  Steps(100);
  EXPECT_EQ(bomb->position().y, y);
  menu->game_is_paused = false;
  Steps(20);  // 40 moving frames in all: bursts where it would have
  ASSERT_EQ(Count("Burst(Clone)"), 1);
  GameObject* burst = FindLive("Burst(Clone)");
  Ref<GameObject> burst_ref = burst;

  Steps(15);  // 0.25 s of its 0.5 s
  menu->game_is_paused = true;
  Steps(120);
  ASSERT_TRUE(burst_ref) << "a paused burst does not age";
  EXPECT_NEAR(burst->GetComponent<ExplosionPhysics>()->explosion_elapsed, 15 / 60.0f, 1e-4f);

  // Contacts still act in a paused frame: the paused burst destroys a
  // ground target that appears inside it, and a paused gun shot an air
  // target it touches.
  Spawn("GroundTarget", {0.5f, 10.0f, 0.0f});
  Spawn("AirTarget", {3.0f, 0.0f, 0.0f});
  Launcher("Shot", Owner::p1)->LaunchPlayerProjectile({3.0f, 0.0f, 0.0f}, 0.0f);
  Steps(3);
  EXPECT_EQ(Count("GroundTarget(Clone)"), 0);
  EXPECT_EQ(Count("AirTarget(Clone)"), 0);
  const Destruction* ground = Record("GroundTarget(Clone)");
  ASSERT_NE(ground, nullptr);
  EXPECT_TRUE(ground->by_player);
  EXPECT_EQ(ground->destructor, Owner::p2);

  menu->game_is_paused = false;
  Steps(16);  // 0.25 s more and one frame: now older than 0.5 s
  EXPECT_FALSE(burst_ref);
}

}  // namespace
}  // namespace kestrin::testing
