// The AI toolkit: view corners and edge tests, player choice and the
// player list fixed at creation, random points, markers, and the three
// enemy launch patterns.
#include "enemies/ai_utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "enemies/fizzet_ai.h"
#include "frontend/menu_controller.h"
#include "game_scene_fixture.h"
#include "player/player_controller.h"

namespace kestrin {
namespace {

// Both parts of a unit vector at 45 degrees, the square root of one half, for the diagonal shots
// of the full circle.
constexpr float kS = 0.70710677f;

// Order of creation matters here: a toolkit takes its players, menu and view corners when it is
// created, so a test makes those first. Tests that reverse the order check what the toolkit then
// misses or, for the camera, finds later.
class AIUtilityTest : public testing::GameSceneTest {
 protected:
  // The tag puts the craft in a toolkit's player list; the controller makes it count as a craft in
  // play, which a single shot needs before it is launched.
  GameObject* MakePlayer(Vec3 at, bool with_controller = false) {
    GameObject* p = world.CreateObject("Craft");
    p->set_tag("Player");
    p->set_position(at);
    if (with_controller) p->AddComponent<PlayerController>();
    return p;
  }
  AIUtility* MakeToolkit(Vec3 at = {}) {
    GameObject* o = world.CreateObject("Enemy");
    o->set_position(at);
    return o->AddComponent<AIUtility>();
  }
  // The world owns the generator, so the raw pointer is taken before the move empties `r`. The
  // reference serves until the next call replaces the generator.
  ScriptedRandom& Script() {
    auto r = std::make_unique<ScriptedRandom>();
    ScriptedRandom* raw = r.get();
    world.set_random(std::move(r));
    return *raw;
  }
  void AddShotTemplate() {
    AddTemplate(
        R"({"name": "Shot", "components": {"FizzetAI": {"projectile_speed": 0.1}, "AIUtility": {}}})");
  }
  // Callers compare by index, so they rely on the shots being found in the order they were
  // launched.
  std::vector<Vec3> ShotDirections() {
    std::vector<Vec3> out;
    for (FizzetAI* f : world.FindObjectsOfType<FizzetAI>()) out.push_back(f->movement_vector);
    return out;
  }
};

TEST_F(AIUtilityTest, CornersComeFromTheMainCameraOnce) {
  AIUtility* u = MakeToolkit();
  EXPECT_TRUE(u->bounds_have_been_calculated);
  EXPECT_EQ(u->GetLeftCorner(), Vec3(-4.5f, -8.0f, -10.0f + AIUtility::kCameraNearClip));
  EXPECT_EQ(u->GetRightCorner(), Vec3(4.5f, -8.0f, 0.0f));
  EXPECT_FLOAT_EQ(u->GetCameraWidth(), 9.0f);
  // The argument comes off the whole width once, not once per side: 9 - 1 = 8.
  EXPECT_FLOAT_EQ(u->GetCameraWidth(1.0f), 8.0f);

  // Corners worked out again after this move would give 14.5 for the right edge instead of 4.5.
  camera->set_position({10.0f, 0.0f, -10.0f});
  EXPECT_EQ(u->GetRightCorner(), Vec3(4.5f, -8.0f, 0.0f)) << "later camera moves are not seen";
}

TEST_F(AIUtilityTest, WithoutACameraTheCornersWaitForOne) {
  world.Destroy(camera);
  // The step completes the destroy, so that the toolkit finds no camera when it is created.
  Steps(1);
  AIUtility* u = MakeToolkit();
  EXPECT_FALSE(u->bounds_have_been_calculated);
  GameObject* late = world.CreateObject("Late Camera");
  late->set_tag("MainCamera");
  late->AddComponent<Camera>();
  // No step runs after the camera is added, so the getter itself has to look for it again.
  EXPECT_EQ(u->GetRightCorner(), Vec3(4.5f, -8.0f, 0.0f));
}

TEST_F(AIUtilityTest, OutsideViewportIsStrictAndPaddingMovesTheEdge) {
  AIUtility* u = MakeToolkit();
  // A point exactly on the edge counts as outside. Positive padding widens the view: with 1 the
  // left edge is at -5.5, so -5 is inside and -5.5 is not. Negative padding narrows it: with -2
  // the edge is at -2.5, so -3.5 is outside and -2.4 inside.
  struct Case {
    Vec3 pos;
    float padding;
    bool outside;
  } cases[] = {
      {{0.0f, 0.0f}, 0.0f, false},  {{-4.5f, 0.0f}, 0.0f, true},  {{-4.49f, 0.0f}, 0.0f, false},
      {{4.5f, 0.0f}, 0.0f, true},   {{0.0f, 8.0f}, 0.0f, true},   {{0.0f, -8.0f}, 0.0f, true},
      {{-3.5f, 0.0f}, -2.0f, true}, {{-5.0f, 0.0f}, 1.0f, false}, {{-5.5f, 0.0f}, 1.0f, true},
      {{0.0f, 8.9f}, 1.0f, false},  {{0.0f, -9.0f}, 1.0f, true},  {{-2.4f, 0.0f}, -2.0f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u->IsOutsideViewport(c.pos, c.padding), c.outside)
        << "(" << c.pos.x << ", " << c.pos.y << ") padding " << c.padding;
  }
}

TEST_F(AIUtilityTest, BoundaryTestsUseTheMarginStrictly) {
  AIUtility* u = MakeToolkit();
  // The margin is half a unit inside the view, so the left limit is -4.5 + 0.5 = -4. Unlike the
  // viewport test, a point exactly on the limit does not count.
  EXPECT_FALSE(u->HitLeftBoundary({-4.0f, 0.0f}));
  EXPECT_TRUE(u->HitLeftBoundary({-4.01f, 0.0f}));
  EXPECT_FALSE(u->HitRightBoundary({4.0f, 0.0f}));
  EXPECT_TRUE(u->HitRightBoundary({4.01f, 0.0f}));
  EXPECT_FALSE(u->HitTopBoundary({0.0f, 7.5f}));
  EXPECT_TRUE(u->HitTopBoundary({0.0f, 7.51f}));
  EXPECT_FALSE(u->HitBottomBoundary({0.0f, -7.5f}));
  EXPECT_TRUE(u->HitBottomBoundary({0.0f, -7.51f}));
  // The points are exactly 5 apart (3-4-5 triangle), and a distance equal to the limit is not
  // within it.
  EXPECT_FALSE(AIUtility::WithinDistance({0, 0}, {3, 4}, 5.0f));
  EXPECT_TRUE(AIUtility::WithinDistance({0, 0}, {3, 4}, 5.01f));
  // Only x is compared: the gap of 1 equals the tolerance and fails, 0.5 passes, and the 9 units
  // in y play no part.
  EXPECT_FALSE(AIUtility::OnFiringLine({1, 0}, {2, 9}, 1.0f));
  EXPECT_TRUE(AIUtility::OnFiringLine({1, 0}, {1.5f, 9}, 1.0f));
}

TEST_F(AIUtilityTest, RandomPickTakesTheSecondPlayerOnlyAboveOneHalf) {
  GameObject* first = MakePlayer({1, 0});
  GameObject* second = MakePlayer({2, 0});
  AIUtility* u = MakeToolkit();
  ASSERT_EQ(u->players.size(), 2u);
  // Installed after the toolkit was made and still used, because the toolkit draws from the
  // world's current generator on each pick.
  ScriptedRandom& script = Script();
  for (double v : {0.0, 0.5, 0.50001, 1.0}) script.Push(v);
  EXPECT_EQ(u->PickRandomPlayer(), first);
  EXPECT_EQ(u->PickRandomPlayer(), first) << "exactly 0.5 picks the first";
  EXPECT_EQ(u->PickRandomPlayer(), second);
  EXPECT_EQ(u->PickRandomPlayer(), second);
}

TEST_F(AIUtilityTest, OnePlayerIsAlwaysPickedAndNoneDrawsNothing) {
  AIUtility* lonely = MakeToolkit();
  ScriptedRandom& script = Script();
  // With two players 0.9 would pick the second. It stays unused here and serves the one-player
  // pick below, which must still return the single craft.
  script.Push(0.9);
  EXPECT_EQ(lonely->PickRandomPlayer(), nullptr);
  EXPECT_EQ(script.remaining(), 1u) << "no player, no draw";

  GameObject* only = MakePlayer({1, 0});
  AIUtility* u = MakeToolkit();
  EXPECT_EQ(u->PickRandomPlayer(), only);
  EXPECT_EQ(script.remaining(), 0u) << "one player still draws a value";
}

TEST_F(AIUtilityTest, PlayerListIsFixedAtCreationAndDestroyedCraftReadAsTheOrigin) {
  GameObject* craft = MakePlayer({2, -3, 1});
  AIUtility* u = MakeToolkit({0, 5});
  EXPECT_EQ(u->GetPlayerPosition(), Vec3(2, -3, 1));
  // The range is added to the craft's y, -3 + 4 = 1, while x and z stay the craft's own.
  EXPECT_EQ(u->GetToShootingRangeInFrontOfPlayer(4.0f), Vec3(2, 1, 1));
  // The depths differ by 1 - 7 = -6, yet z comes out as 0: the vector is flat.
  EXPECT_EQ(u->GetVectorToPlayer({2, -3, 7}), Vec3(0, 0, 0));

  world.Destroy(craft);
  Steps(1);
  MakePlayer({-1, -1});  // a respawned craft: unknown to the older toolkit
  // Without a living craft neither the jitter nor the shooting range is added, so both calls give
  // the exact origin, not a point near or above it.
  EXPECT_EQ(u->GetPlayerPosition(2.0f), Vec3(0, 0, 0));
  EXPECT_EQ(u->GetToShootingRangeInFrontOfPlayer(4.0f), Vec3(0, 0, 0));
  EXPECT_EQ(u->GetVectorToPlayer({1, 2, 3}), Vec3(-1, -2, 0));
  EXPECT_EQ(MakeToolkit()->GetPlayerPosition(), Vec3(-1, -1, 0)) << "a new toolkit knows it";
}

TEST_F(AIUtilityTest, JitterStaysWithinItsRangeOnEachAxisAndKeepsTheCraftsDepth) {
  MakePlayer({1, 2, 3});
  AIUtility* u = MakeToolkit();
  // Guards against a jitter that does nothing: returning the craft's own position each time would
  // pass all the range checks in the loop.
  bool spread_x = false;
  for (int i = 0; i < 500; ++i) {
    const Vec3 p = u->GetPlayerPosition(1.5f);
    ASSERT_LE(std::fabs(p.x - 1.0f), 1.5f);
    ASSERT_LE(std::fabs(p.y - 2.0f), 1.5f);
    ASSERT_EQ(p.z, 3.0f);
    spread_x = spread_x || std::fabs(p.x - 1.0f) > 1.0f;
  }
  EXPECT_TRUE(spread_x);
}

TEST_F(AIUtilityTest, JitterIsDrawnBeforeThePickEvenWhenZero) {
  MakePlayer({1, 2});
  MakePlayer({5, 6});
  AIUtility* u = MakeToolkit();
  ScriptedRandom& script = Script();
  for (double v : {0.0, 0.0, 0.9}) script.Push(v);  // dx, dy, then the pick
  // If the pick were drawn first it would take 0.0 and choose the craft at (1, 2).
  EXPECT_EQ(u->GetPlayerPosition(0.0f), Vec3(5, 6, 0));
}

TEST_F(AIUtilityTest, RandomPointsStayInTheViewAndOutsideTheSafeZone) {
  AIUtility* u = MakeToolkit();
  // A safe zone of zero or less gives the origin instead of a random point.
  EXPECT_EQ(u->PickRandomPointOutside({1, 1}, 0.0f), Vec3(0, 0, 0));
  EXPECT_EQ(u->PickRandomPointOutside({1, 1}, -3.0f), Vec3(0, 0, 0));
  for (int i = 0; i < 200; ++i) {
    const Vec3 p = u->PickRandomPointOutside({0, 0}, 2.0f);
    ASSERT_GE(Distance(p, {0, 0}), 2.0f);
    ASSERT_TRUE(p.x >= -4.5f && p.x <= 4.5f && p.y >= -8.0f && p.y <= 8.0f);
  }
}

TEST_F(AIUtilityTest, RandomPointOutsideKeepsTheSafeZoneWhenTheDrawsNeverDo) {
  AIUtility* u = MakeToolkit();
  // The view's diagonal is about 18.4, so zones of 24 and more cannot be met inside it. The result
  // may then lie outside the view, which is why only the distance and depth are checked. From (4,
  // 7) a zone of 15 still fits: the far corner is about 17.2 away.
  struct Case {
    Vec3 position;
    float safe_zone;
  } cases[] = {{{0, 0}, 2.0f},        {{4, 7}, 15.0f},         {{0, 0}, 30.0f},
               {{4.5f, 8.0f}, 40.0f}, {{-4.5f, -8.0f}, 26.0f}, {{-4.5f, -1.0f}, 24.0f}};
  for (const Case& c : cases) {
    // A fresh generator for each case, so that values left over from one cannot be drawn in the
    // next.
    ScriptedRandom& script = Script();
    // Every draw lands on the position itself.
    for (int i = 0; i < AIUtility::kRandomPointOutsideTries; ++i) {
      // Each try takes two values, x and then y, so the script covers every try and none can
      // succeed by chance.
      script.Push(c.position.x);
      script.Push(c.position.y);
    }
    const Vec3 p = u->PickRandomPointOutside(c.position, c.safe_zone);
    EXPECT_GE(Distance(p, c.position), c.safe_zone) << c.safe_zone;
    EXPECT_EQ(p.z, 0.0f);
  }
}

TEST_F(AIUtilityTest, BombMarkersNearAPointMeanItIsTargeted) {
  AIUtility* u = MakeToolkit();
  EXPECT_FALSE(u->IsBeingTargeted({0, 0}, 1.0f));
  GameObject* marker = world.CreateObject("Marker");
  marker->set_tag("on_land_reticule");
  marker->set_position({1, 0});
  // The marker is exactly 1 away, which is not near enough; from (0.1, 0) it is 0.9 away and
  // counts.
  EXPECT_FALSE(u->IsBeingTargeted({0, 0}, 1.0f));
  EXPECT_TRUE(u->IsBeingTargeted({0.1f, 0}, 1.0f));
}

TEST_F(AIUtilityTest, PauseFollowsTheMenuAndReadsAsRunningWithoutOne) {
  AIUtility* alone = MakeToolkit();
  EXPECT_FALSE(alone->is_paused());
  auto* menu = world.CreateObject("Menu")->AddComponent<MenuController>();
  AIUtility* u = MakeToolkit();
  EXPECT_FALSE(u->is_paused());
  menu->Toggle();
  EXPECT_TRUE(u->is_paused());
  EXPECT_FALSE(alone->is_paused()) << "the menu is looked up once, at creation";
  menu->Toggle();
  EXPECT_FALSE(u->is_paused());
}

TEST_F(AIUtilityTest, SingleShotNeedsACraftInPlayAndSitsAtShotDepth) {
  AddShotTemplate();
  AIUtility* u = MakeToolkit();
  u->projectile_prefab = FindTemplate("Shot");
  MakePlayer({0, -5});  // tagged, but not a craft with a controller
  u->LaunchProjectile({1, 2, 5}, true);
  EXPECT_EQ(CountNamed("Shot(Clone)"), 0);

  // This craft is newer than the toolkit, so the check for a craft in play is made at launch and
  // not from the list fixed at creation.
  MakePlayer({0, -5}, true);
  u->LaunchProjectile({1, 2, 5}, true);
  ASSERT_EQ(CountNamed("Shot(Clone)"), 1);
  FizzetAI* shot = world.FindObjectOfType<FizzetAI>();
  // The given x and y are kept, but the depth 5 is replaced by the shots' own, -9.
  EXPECT_EQ(shot->position(), Vec3(1, 2, -9));
  EXPECT_TRUE(shot->shoot_straight);
  EXPECT_FALSE(shot->bypass_targeting);
}

TEST_F(AIUtilityTest, ArcFansOutFromTheTargetInFifteenDegreeSteps) {
  AddShotTemplate();
  MakePlayer({0, 1});
  AIUtility* u = MakeToolkit();
  u->projectile_prefab = FindTemplate("Shot");
  // The craft has no controller, yet the arc is fired, unlike a single shot. From (0, 5) to (0, 1)
  // the middle direction is (0, -1).
  u->LaunchProjectileArc({0, 5});
  const std::vector<Vec3> d = ShotDirections();
  ASSERT_EQ(d.size(), 5u);
  const float degrees[] = {30, 15, 0, -15, -30};
  for (std::size_t i = 0; i < 5; ++i) {
    // For the first shot, 30 degrees, the expected direction is (0.5, -0.866).
    const float r = degrees[i] * 3.14159265f / 180.0f;
    // (0, -1) turned counter-clockwise: +30 degrees swings towards +x.
    EXPECT_NEAR(d[i].x, std::sin(r), 1e-5f) << i;
    EXPECT_NEAR(d[i].y, -std::cos(r), 1e-5f) << i;
    EXPECT_EQ(d[i].z, 0.0f);
  }
  for (FizzetAI* f : world.FindObjectsOfType<FizzetAI>()) {
    // Without this flag each shot would aim at the craft on its first frame and the fan would
    // close up.
    EXPECT_TRUE(f->bypass_targeting);
    EXPECT_EQ(f->position(), Vec3(0, 5, -9));
  }
}

TEST_F(AIUtilityTest, ArcWithoutALivingPlayerStillFiresAtTheOrigin) {
  AddShotTemplate();
  AIUtility* u = MakeToolkit();
  u->projectile_prefab = FindTemplate("Shot");
  u->LaunchProjectileArc({3, 4});
  const std::vector<Vec3> d = ShotDirections();
  ASSERT_EQ(d.size(), 5u);
  // Index 2 is the middle shot, the one that is not turned: from (3, 4) to the origin is (-3, -4),
  // and divided by its length 5 gives (-0.6, -0.8).
  EXPECT_NEAR(d[2].x, -0.6f, 1e-6f);
  EXPECT_NEAR(d[2].y, -0.8f, 1e-6f);
}

TEST_F(AIUtilityTest, FullCircleStartsUpAndTurnsClockwise) {
  AddShotTemplate();
  MakePlayer({0, -5}, true);
  AIUtility* u = MakeToolkit();
  u->projectile_prefab = FindTemplate("Shot");
  u->LaunchProjectileFullCircle({1, 1});
  // Eight directions 45 degrees apart, in launch order. The ring starts straight up although the
  // craft is below, so its position does not turn the pattern.
  const std::vector<Vec3> expected = {{0, 1},  {kS, kS},   {1, 0},  {kS, -kS},
                                      {0, -1}, {-kS, -kS}, {-1, 0}, {-kS, kS}};
  const std::vector<Vec3> d = ShotDirections();
  ASSERT_EQ(d.size(), expected.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    EXPECT_NEAR(d[i].x, expected[i].x, 1e-6f) << i;
    EXPECT_NEAR(d[i].y, expected[i].y, 1e-6f) << i;
  }
}

TEST_F(AIUtilityTest, BombMarkerIsPlacedAndRemovedAfterItsLifetime) {
  AddTemplate(R"({"name": "Marker", "tag": "on_land_reticule"})");
  AIUtility* u = MakeToolkit();
  u->CreateOnLandReticule(FindTemplate("Marker"), {1, 9}, 0.85f);
  // A null template places nothing, so the count below stays at one.
  u->CreateOnLandReticule(nullptr, {1, 9}, 0.85f);
  ASSERT_EQ(world.FindGameObjectsWithTag("on_land_reticule").size(), 1u);
  EXPECT_EQ(world.FindWithTag("on_land_reticule")->position(), Vec3(1, 9, 0));
  Steps(50);  // 0.83 s
  EXPECT_EQ(world.FindGameObjectsWithTag("on_land_reticule").size(), 1u);
  // 52 steps make 0.867 s, just past the lifetime of 0.85 s.
  Steps(2);
  EXPECT_EQ(world.FindGameObjectsWithTag("on_land_reticule").size(), 0u);
}

}  // namespace
}  // namespace kestrin
