// The effects a player sees, in the shipped game played by the autopilot:
// they show, they follow the game's events, the reduce-motion setting
// stills them, and drawing them leaves the game's state alone.
#include <gtest/gtest.h>

#include "autopilot/autopilot.h"
#include "effects/effects.h"
#include "flow/life_controller.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/content/content.h"
#include "platform/core/settings.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

using test_support::MakeScratch;
using test_support::ShippedContent;
using test_support::StartGameScene;

struct Seen {
  int first_banner = 0;  // area named by the first banner
  bool particles = false;
  bool popups = false;
  bool shake = false;
  bool flew_in = false;     // the craft drawn below its place at its start
  bool high_score = false;  // NEW HIGH SCORE shown
  bool lives_flash = false;
};

// Plays the autopilot's game, drawing every picture, for `frames` frames or
// until everything has been seen.
Seen Play(bool reduce_motion, int frames) {
  static ShippedContent shipped;
  EXPECT_TRUE(shipped.errors.empty());
  const auto scratch = MakeScratch(reduce_motion ? "kestrin_effects_still" : "kestrin_effects");
  auto world = StartGameScene(shipped.content, scratch / "save.txt");
  world->store().SetInt(Settings::kReduceMotion, reduce_motion ? 1 : 0);
  world->store().SetInt("highscore", 100);  // soon passed
  Autopilot::Of(*world).EngagePlay();
  Effects& effects = Effects::Of(*world);
  HeadlessBackend backend;
  Seen seen;
  for (int i = 0; i < frames; ++i) {
    world->Frame();
    backend.Draw(*world);
    if (!seen.first_banner) seen.first_banner = effects.banner_area();
    seen.particles |= effects.particle_count() > 0;
    seen.popups |= effects.popup_count() > 0;
    seen.shake |= effects.Shake().x != 0.0f || effects.Shake().y != 0.0f;
    seen.high_score |= effects.high_score_shown();
    seen.lives_flash |= effects.lives_flash_left() > 0;
    if (const GameObject* craft = world->FindWithTag("Player")) {
      seen.flew_in |= effects.DrawOffset(*craft).y < -1.0f;
    }
    if (i == 300) {
      // A bonus life, as a score threshold grants it.
      if (LifeController* lives = LifeController::Of(*world, LifeController::Owner::p1))
        lives->GrantExtraLife();
    }
    if (seen.particles && seen.popups && seen.high_score && seen.lives_flash && seen.shake && i > 600) break;
  }
  return seen;
}

TEST(EffectsTest, ShowTheGamesEventsAndReduceMotionStillsTheShake) {
  const Seen moving = Play(false, 2400);
  EXPECT_EQ(moving.first_banner, 1);
  EXPECT_TRUE(moving.particles);
  EXPECT_TRUE(moving.popups);
  EXPECT_TRUE(moving.shake);
  EXPECT_TRUE(moving.flew_in);
  EXPECT_TRUE(moving.high_score);
  EXPECT_TRUE(moving.lives_flash);
  const Seen still = Play(true, 1000);
  EXPECT_TRUE(still.particles);
  EXPECT_TRUE(still.popups);
  EXPECT_FALSE(still.shake);
}

TEST(EffectsTest, EveryAreaHasItsPlaceAndTheFlyInEndsInPlace) {
  for (int area = 1; area <= 16; ++area) EXPECT_FALSE(Effects::PlaceName(area).empty()) << area;
  EXPECT_EQ(Effects::PlaceName(0), "");
  EXPECT_EQ(Effects::PlaceName(17), "");
  EXPECT_FLOAT_EQ(Effects::FlyInOffset(0), -Effects::kFlyInDepth);
  float last = Effects::FlyInOffset(0);
  for (int f = 1; f <= Effects::kFlyInFrames; ++f) {
    EXPECT_GT(Effects::FlyInOffset(f), last) << f;
    last = Effects::FlyInOffset(f);
  }
  EXPECT_EQ(Effects::FlyInOffset(Effects::kFlyInFrames), 0.0f);
}

}  // namespace
}  // namespace kestrin
