// Lives: the icon rows of both players, deaths with and without lives
// left, counts below zero, granted lives at the limit, and the haptic
// pulses of deaths and lives gained.
#include "flow/life_controller.h"

#include <gtest/gtest.h>

#include "flow/game_flow_fixture.h"
#include "platform/core/device.h"

namespace kestrin {
namespace {

using Owner = LifeController::Owner;

// Reads back an icon row for comparison. Icons that already have a destroy request are skipped, so
// a row taken down in the current frame does not count beside the one that replaces it.
class LifeControllerTest : public testing::GameFlowTest {
 protected:
  std::vector<Vec3> IconPositions(Owner owner) {
    std::vector<Vec3> out;
    for (LifeIcon* icon : world.FindObjectsOfType<LifeIcon>()) {
      if (icon->owner == owner && !icon->game_object().destroy_requested()) out.push_back(icon->position());
    }
    return out;
  }
};

TEST_F(LifeControllerTest, IconRowsStartAtTheBottomCornersAndRunInwards) {
  AddFlowTemplates();
  MakeTracker("LifeTrackerP1", Owner::p1, 3);
  MakeTracker("LifeTrackerP2", Owner::p2, 3);
  Step();
  // Both rows step 0.6 towards the middle, from -4.0 to -2.8 and from 4.0 to 2.8. Their depths
  // differ: the first row sits at this value, the second at 0.
  const float z1 = -10.0f + AIUtility::kCameraNearClip;  // the corner's own depth
  struct Case {
    Owner owner;
    std::vector<Vec3> expected;
  } cases[] = {
      {Owner::p1, {{-4.0f, -7.5f, z1}, {-3.4f, -7.5f, z1}, {-2.8f, -7.5f, z1}}},
      {Owner::p2, {{4.0f, -7.5f, 0}, {3.4f, -7.5f, 0}, {2.8f, -7.5f, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<Vec3> got = IconPositions(c.owner);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the size
    // of one.
    ASSERT_EQ(got.size(), c.expected.size());
    // Compared by index, so the icons must also be found in row order, the corner one first.
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-5f) << i;
      EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-5f) << i;
      EXPECT_NEAR(got[i].z, c.expected[i].z, 1e-5f) << i;
    }
  }
}

TEST_F(LifeControllerTest, DeathsTakeIconsQueueRespawnsWhileLivesRemainAndAlwaysCheck) {
  BuildScene();
  Step();
  ASSERT_EQ(Icons(Owner::p1), 3);
  struct Death {
    int icons;
    std::size_t queued;
  } deaths[] = {{2, 1}, {1, 2}, {0, 2}, {0, 2}};  // the last drives the count below 0
  // No frame runs between the deaths, so the queue only grows: counts of 2 and 1 each add a
  // respawn, while 0 and -1 leave it at 2.
  for (const Death& d : deaths) {
    // Cleared each time so that every death has to raise it again; otherwise the first one would
    // satisfy all four rows.
    gc->flag_check_gameover = false;
    p1->PlayerIsDead();
    EXPECT_EQ(Icons(Owner::p1), d.icons);
    EXPECT_EQ(gc->respawn_queue.size(), d.queued);
    EXPECT_TRUE(gc->flag_check_gameover);
    EXPECT_EQ(gc->gameover_delay_check, 0.5f);
  }
  EXPECT_EQ(p1->life_count, -1);
  Step();
  EXPECT_EQ(Icons(Owner::p1), 0);
}

TEST_F(LifeControllerTest, RedrawingOneTrackerLeavesTheOtherPlayersIcons) {
  BuildScene(1.0f, 2);
  Step();
  ASSERT_EQ(Icons(Owner::p2), 1);
  // Three deaths use up the first player's lives with no frame in between, so the redraws follow
  // directly on one another while the second player's single icon must stay.
  p1->PlayerIsDead();
  p1->PlayerIsDead();
  p1->PlayerIsDead();
  Step();
  EXPECT_EQ(Icons(Owner::p1), 0);
  EXPECT_EQ(Icons(Owner::p2), 1);
}

TEST_F(LifeControllerTest, GrantedLivesStopAtTheLimitWithoutRedrawing) {
  AddFlowTemplates();
  LifeController* lc = MakeTracker("LifeTrackerP1", Owner::p1, 3, 4);
  Step();
  lc->GrantExtraLife();
  Step();
  EXPECT_EQ(lc->life_count, 4);
  EXPECT_EQ(Icons(Owner::p1), 4);
  // Taken after a frame, when the row of four is complete. The later comparison is of pointers, so
  // a row of four newly made icons would fail it even though the count is right.
  const std::vector<LifeIcon*> before = world.FindObjectsOfType<LifeIcon>();
  lc->GrantExtraLife();
  Step();
  EXPECT_EQ(lc->life_count, 4);
  EXPECT_EQ(world.FindObjectsOfType<LifeIcon>(), before) << "the same icons, not redrawn";
}

TEST_F(LifeControllerTest, LimitBelowTheStartingCountStartsFullAndGrantsNothing) {
  AddFlowTemplates();
  LifeController* lc = MakeTracker("LifeTrackerP1", Owner::p1, 3, 2);
  Step();
  // The limit does not cut the starting count: 3 stays 3 with a limit of 2. It only holds back
  // grants, so from 1 the first grant gives 2 and the next gives nothing.
  EXPECT_EQ(Icons(Owner::p1), 3);
  lc->GrantExtraLife();
  EXPECT_EQ(lc->life_count, 3);
  lc->life_count = 1;
  lc->GrantExtraLife();
  EXPECT_EQ(lc->life_count, 2);
  lc->GrantExtraLife();
  EXPECT_EQ(lc->life_count, 2);
}

// A death and a life gained each ask for a haptic pulse, merged into the
// longest until the backend takes it; none with the setting off, in the
// title's demo (a sandboxed store), or for a life the limit refuses.
TEST_F(LifeControllerTest, DeathsAndLivesGainedAskForAPulseWhileHapticsAreOn) {
  enum class Event { death, life, life_and_death, life_at_limit };
  struct Case {
    Event event;
    int haptics;  // the stored setting; -1 for none (the default, on)
    bool sandboxed;
    // The expected length in milliseconds, 0 for no pulse.
    int pulse;
  } cases[] = {
      {Event::death, -1, false, LifeController::kDeathPulseMs},
      {Event::life, 1, false, LifeController::kBonusLifePulseMs},
      {Event::life_and_death, 1, false, LifeController::kDeathPulseMs},
      {Event::life_at_limit, 1, false, 0},
      {Event::death, 0, false, 0},
      {Event::life, 0, false, 0},
      {Event::death, 1, true, 0},
  };
  AddFlowTemplates();
  LifeController* lc = MakeTracker("LifeTrackerP1", Owner::p1, 3, 4);
  Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.event) << " haptics " << c.haptics);
    if (c.haptics < 0) {
      world.store().DeleteKey("haptics");
    } else {
      world.store().SetInt("haptics", c.haptics);
    }
    // Opened after the setting is written, so in the sandboxed row haptics are stored as on and
    // only the sandbox can explain the missing pulse.
    if (c.sandboxed) world.store().BeginSandbox();
    // One tracker serves all rows, so the count is set anew: 4 is the limit and refuses the grant,
    // 2 leaves room for a grant and for a death.
    lc->life_count = c.event == Event::life_at_limit ? 4 : 2;
    if (c.event != Event::death) lc->GrantExtraLife();
    if (c.event == Event::death || c.event == Event::life_and_death) lc->PlayerIsDead();
    // Taking the pulse also clears it, which keeps one row's pulse out of the next.
    EXPECT_EQ(Device::Of(world).TakePulse(), c.pulse);
    EXPECT_EQ(Device::Of(world).TakePulse(), 0) << "taken once";
    if (c.sandboxed) world.store().EndSandbox();
  }
}

}  // namespace
}  // namespace kestrin
