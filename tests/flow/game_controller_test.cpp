// The game controller: start of play, the respawn queue, game over, the
// restart and pause keys, the developer combinations and the continue.
#include "flow/game_controller.h"

#include <gtest/gtest.h>

#include "flow/game_flow_fixture.h"
#include "flow/score_controller.h"
#include "flow/score_text.h"
#include "platform/physics/physics.h"
#include "player/player_indicator.h"
#include "player/sprite_blinker.h"

namespace kestrin {
namespace {

using Owner = LifeController::Owner;

class GameControllerTest : public testing::GameFlowTest {};

// Records scene loads instead of building anything.
class SceneRecorder : public SceneProvider {
 public:
  int SceneCount() const override { return 2; }
  // A name other than "Splash" gives index 1, so an index of 0 in `built` can only stand for the
  // title scene.
  int SceneIndex(const std::string& name) const override { return name == "Splash" ? 0 : 1; }
  std::string SceneName(int index) const override { return index == 0 ? "Splash" : "Game"; }
  void BuildScene(World&, int index) override { built.push_back(index); }
  std::vector<int> built;
};

TEST_F(GameControllerTest, StartSetsTheScreenSpawnsTheFirstCraftAndFindsItsPartners) {
  BuildScene();
  // The size and mode set here differ from the expected ones in all three values, so the
  // expectations below can pass only if the controller's start writes them.
  world.SetResolution(800, 600, true);
  EXPECT_EQ(GameController::instance, gc);
  Step();
  EXPECT_EQ(world.screen_width(), 450);
  EXPECT_EQ(world.screen_height(), 800);
  EXPECT_FALSE(world.fullscreen());
  ASSERT_EQ(Crafts().size(), 1u);
  EXPECT_EQ(Crafts()[0]->game_object().name(), "Player1(Clone)");
  // Created by the controller's start at the first start stage, the craft
  // has had its first frame: one entry step up from (0, -6), already above
  // the arrival height.
  EXPECT_EQ(Crafts()[0]->position(), Vec3(0, -6 + PlayerController::kEntryStep, 0));
  EXPECT_EQ(Crafts()[0]->player_state, PlayerController::PlayerState::temporary_invincibility);
  EXPECT_EQ(gc->menu_controller, menu);
  EXPECT_EQ(gc->lc, p1);
  EXPECT_FALSE(gc->is_game_over);
  EXPECT_FALSE(game_over_text->active_self());
  EXPECT_EQ(Icons(Owner::p1), 3);
}

TEST_F(GameControllerTest, DeathWithLivesLeftRespawnsAfterTheDelayAndTheGameGoesOn) {
  BuildScene(1.0f);
  // Steps of 0.25 s are exact in binary, so a delay of 1.0 s reaches exactly 0 after four of them
  // and the frame on which the craft returns is not left to rounding.
  Steps(3, 0.25f);
  Kill(Owner::p1);
  // The death is queued within the report itself, before another frame runs.
  EXPECT_EQ(gc->respawn_queue, std::vector<Owner>{Owner::p1});
  EXPECT_TRUE(gc->flag_check_gameover);
  // The countdown: 0.75, 0.5, 0.25, 0 (not yet below 0), -0.25.
  Steps(4, 0.25f);
  EXPECT_EQ(Craft(Owner::p1), nullptr);
  EXPECT_FALSE(gc->flag_check_gameover) << "the check after 0.5 s found the icons";
  EXPECT_FALSE(gc->is_game_over);
  Step({}, 0.25f);
  ASSERT_NE(Craft(Owner::p1), nullptr);
  // Unlike the first craft, which had moved one entry step by the end of its first frame, a
  // respawned craft is still exactly at its starting point at the end of the frame that makes it.
  EXPECT_EQ(Craft(Owner::p1)->position(), Vec3(0, -6, 0));
  EXPECT_TRUE(gc->respawn_queue.empty());
  // The row counts the craft in play as well: three lives show three icons with one craft out, and
  // the first death leaves two.
  EXPECT_EQ(Icons(Owner::p1), 2);
}

TEST_F(GameControllerTest, LastDeathEndsTheGameHalfASecondLater) {
  BuildScene(1.0f);
  // The count has to be changed before the first frame, because the tracker lays out its lives
  // when it starts.
  p1->starting_life_count = 1;
  Step({}, 0.25f);
  Kill(Owner::p1);
  // With no life left the death queues nobody; it only leaves the game-over check running.
  EXPECT_TRUE(gc->respawn_queue.empty());
  Steps(2, 0.25f);  // 0.25, then 0: not yet below 0
  EXPECT_FALSE(gc->is_game_over);
  Step({}, 0.25f);
  EXPECT_TRUE(gc->is_game_over);
  EXPECT_TRUE(game_over_text->active_self());
  EXPECT_FALSE(gc->flag_check_gameover);
}

TEST_F(GameControllerTest, ABonusLifeAfterTheLastDeathBringsACraftBackAndNoneComesAfterGameOver) {
  BuildScene(1.0f);
  p1->starting_life_count = 1;
  Step({}, 0.25f);
  Kill(Owner::p1);
  // A burst of the dead craft's last bomb scores past a threshold.
  p1->GrantExtraLife();
  EXPECT_EQ(p1->life_count, 1);
  // The last death queued nothing, so it is the bonus life that puts the player in the queue.
  EXPECT_EQ(gc->respawn_queue, std::vector<Owner>{Owner::p1});
  // Five frames cover both countdowns: the game-over check falls due on the third, while there is
  // still no craft, and the craft returns on the fifth. In between, the icon alone keeps the game
  // going.
  Steps(5, 0.25f);
  EXPECT_FALSE(gc->is_game_over) << "the icon stands for the queued craft";
  ASSERT_NE(Craft(Owner::p1), nullptr);
  EXPECT_EQ(Icons(Owner::p1), 1);

  // Down again with no life left: the game ends, and a late bonus changes nothing.
  Kill(Owner::p1);
  Steps(3, 0.25f);
  ASSERT_TRUE(gc->is_game_over);
  p1->GrantExtraLife();
  EXPECT_EQ(p1->life_count, 0);
  EXPECT_TRUE(gc->respawn_queue.empty());
  // Eight frames make 2 s, twice the respawn delay, so a respawn queued by the late bonus would
  // have shown by now.
  Steps(8, 0.25f);
  EXPECT_EQ(Craft(Owner::p1), nullptr);
  EXPECT_EQ(Icons(Owner::p1), 0);
}

TEST_F(GameControllerTest, GameIsOverOnlyWithNeitherIconNorCraft) {
  struct Case {
    bool icons;
    bool craft;
    bool over;
  } cases[] = {{true, true, false}, {true, false, false}, {false, true, false}, {false, false, true}};
  // Two players, so that the second player's icon stays in the scene.
  world.store().SetInt(GameController::kPlayerCountKey, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "icons " << c.icons << ", craft " << c.craft);
    for (LifeIcon* icon : world.FindObjectsOfType<LifeIcon>()) world.Destroy(&icon->game_object());
    for (PlayerController* pc : world.FindObjectsOfType<PlayerController>()) {
      world.Destroy(&pc->game_object());
    }
    // Destroyed objects can still be found until a frame has run, so this step clears the previous
    // case's icons and crafts before the new ones are made.
    Step();
    if (c.icons) world.CreateObject("Icon")->AddComponent<LifeIcon>()->owner = Owner::p2;
    if (c.craft) world.CreateObject("Craft")->AddComponent<PlayerController>();
    auto* controller = world.CreateObject("Controller")->AddComponent<GameController>();
    Step();
    // The call only starts the delayed check; the verdict falls when its half second has run out,
    // and the flag is cleared whichever way it goes.
    controller->CheckGameOver();
    Steps(31);  // 31 frames of 1/60 s pass 0.5 s
    EXPECT_EQ(controller->is_game_over, c.over);
    EXPECT_FALSE(controller->flag_check_gameover);
    world.Destroy(&controller->game_object());
  }
}

TEST_F(GameControllerTest, TwoDeathsWaitInOrderAndFollowOneFrameApart) {
  BuildScene(1.0f, 2);
  // The fixture gives the second player one life, which would leave nothing to respawn with; a
  // second life lets this death join the queue.
  p2->starting_life_count = 2;
  Step({}, 0.25f);
  ASSERT_NE(Craft(Owner::p2), nullptr);
  // Made at (3, -12) by the controller's start, it has had its first frame.
  EXPECT_EQ(Craft(Owner::p2)->position(), Vec3(3, -12 + PlayerController::kEntryStep, 0));

  Kill(Owner::p1);
  Step({}, 0.25f);
  Step({}, 0.25f);
  Kill(Owner::p2);  // restarts the countdown for both
  EXPECT_EQ(gc->respawn_queue, (std::vector<Owner>{Owner::p1, Owner::p2}));
  // Without the restart the first craft would be back on the third of these frames: 0.5 s was left
  // at the second death, then 0.25, 0, -0.25. With it, four frames only bring the countdown from
  // 1.0 to 0.
  Steps(4, 0.25f);
  EXPECT_EQ(Craft(Owner::p1), nullptr);
  Step({}, 0.25f);
  EXPECT_NE(Craft(Owner::p1), nullptr) << "delay after the second death";
  EXPECT_EQ(Craft(Owner::p2), nullptr);
  // One countdown serves the whole queue and does not start again between crafts: once it has run
  // out, each frame releases one player, in order of death.
  Step({}, 0.25f);
  EXPECT_NE(Craft(Owner::p2), nullptr) << "one frame later";
  EXPECT_TRUE(gc->respawn_queue.empty());
  EXPECT_FALSE(gc->is_game_over);
}

TEST_F(GameControllerTest, CountdownsRunWhilePausedAndTheNewCraftWaits) {
  BuildScene(0.5f);
  Step();
  Kill(Owner::p1);
  menu->Toggle();
  // Forty frames of 1/60 s make about 0.67 s, past both the 0.5 s respawn delay and the 0.5 s
  // check. Several paused frames follow the respawn, in which a moving craft would have left its
  // starting point.
  Steps(40);
  ASSERT_NE(Craft(Owner::p1), nullptr);
  EXPECT_FALSE(gc->flag_check_gameover);
  EXPECT_EQ(Craft(Owner::p1)->position(), Vec3(0, -6, 0)) << "the craft stands still in the pause";
}

TEST_F(GameControllerTest, RestartKeyOnlyAfterGameOverAndPauseKeyOnlyBefore) {
  SceneRecorder scenes;
  world.set_scene_provider(&scenes);
  BuildScene();
  Step({Key::Return});
  EXPECT_TRUE(scenes.built.empty());
  Step({Key::Escape});
  EXPECT_TRUE(menu->game_is_paused);
  Step({Key::Escape});
  EXPECT_FALSE(menu->game_is_paused);

  // The on-screen pause button does what the key does.
  gc->TogglePauseMenu();
  EXPECT_TRUE(menu->game_is_paused);
  gc->TogglePauseMenu();
  EXPECT_FALSE(menu->game_is_paused);

  // Setting the flag directly ends the game without any deaths, so only the handling of keys and
  // button is under test.
  gc->is_game_over = true;
  Step({Key::Escape});
  EXPECT_FALSE(menu->game_is_paused) << "the pause key is not read after game over";
  gc->TogglePauseMenu();
  EXPECT_FALSE(menu->game_is_paused) << "nor is the pause button";
  Step({Key::Return});
  // The restart loads the title scene, index 0, and does so exactly once.
  EXPECT_EQ(scenes.built, std::vector<int>{0});
}

TEST_F(GameControllerTest, LosingTheFocusOpensThePauseMenuButNeverClosesIt) {
  BuildScene();
  Steps(2);
  // The focus loss comes after BeginFrame and before Frame, the place where key presses are fed in
  // too, because the flag lasts for one frame and has to be up when the controller reads it.
  auto lose_focus = [&] {
    world.input().BeginFrame();
    world.input().LoseFocus();
    world.Frame(1.0f / 60.0f);
  };
  lose_focus();
  EXPECT_TRUE(menu->game_is_paused);
  lose_focus();
  EXPECT_TRUE(menu->game_is_paused) << "a second focus loss leaves the menu open";
  Step();
  EXPECT_TRUE(menu->game_is_paused) << "the flag lasts one frame";
  Step({Key::Escape});
  EXPECT_FALSE(menu->game_is_paused);

  gc->is_game_over = true;
  lose_focus();
  EXPECT_FALSE(menu->game_is_paused) << "no pause menu over the game-over display";
}

TEST_F(GameControllerTest, DeveloperCombinations) {
  using Frames = std::vector<std::vector<Key>>;
  struct Case {
    const char* name;
    // Each inner list holds the keys pressed in one frame, in that order.
    Frames frames;
    bool invincibility;
    bool fast_travel;
    std::vector<std::string> log;
    // The keys still in the controller's list after the last frame: a combination that takes
    // effect empties the list, other keys stay in it across frames.
    std::vector<Key> combo_left;
  } cases[] = {
      {"shift then I", {{Key::LeftShift}, {Key::I}}, true, false, {}, {}},
      {"shift and I in one frame", {{Key::LeftShift, Key::I}}, true, false, {}, {}},
      {"twice toggles back", {{Key::LeftShift}, {Key::I}, {Key::LeftShift}, {Key::I}}, false, false, {}, {}},
      {"no shift first", {{Key::I}, {Key::K}, {Key::M}}, false, false, {}, {Key::I, Key::K, Key::M}},
      {"I and K in one frame",
       {{Key::LeftShift}, {Key::I, Key::K}},
       false,
       false,
       {},
       {Key::LeftShift, Key::I, Key::K}},
      {"stray keys wait for shift",
       {{Key::K}, {Key::LeftShift}, {Key::M}},
       false,
       true,
       {"fucking fast!!!"},
       {}},
      {"fast", {{Key::LeftShift}, {Key::K}}, false, true, {"fast!!!"}, {}},
      {"fast then very fast share the flag",
       {{Key::LeftShift}, {Key::K}, {Key::LeftShift}, {Key::M}},
       false,
       false,
       {"fast!!!", "fucking fast!!!"},
       {}},
      {"a long list waits for the next shift",
       {{Key::I}, {Key::K}, {Key::LeftShift, Key::K}},
       false,
       true,
       {"fast!!!"},
       {}},
  };
  // In each case that takes effect, the letter comes directly after a shift at the end of the
  // list. K, shift, M gives M's action and the early K is ignored; shift, I, K does nothing, since
  // K follows I.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new controller for each case starts with both flags off and an empty key list, so no case
    // depends on the one before.
    gc = world.CreateObject("GameController")->AddComponent<GameController>();
    Log::Clear();
    for (const auto& keys : c.frames) {
      world.input().BeginFrame();
      for (Key k : keys) world.input().Press(k);
      world.Frame(1.0f / 60.0f);
      // The keys are released after the frame so that a later frame can press the same key afresh,
      // as the case that toggles twice needs.
      for (Key k : keys) world.input().Release(k);
    }
    EXPECT_EQ(gc->invincibility, c.invincibility);
    EXPECT_EQ(gc->fast_travel, c.fast_travel);
    EXPECT_EQ(Log::Lines(), c.log);
    EXPECT_EQ(gc->key_combo, c.combo_left);
    world.Destroy(&gc->game_object());
    // The step completes the removal, so the old controller does not read the next case's keys
    // alongside the new one.
    Step();
  }
}

TEST_F(GameControllerTest, InvincibilityToggleReachesEveryCraftInAnyState) {
  BuildScene();
  Step();
  PlayerController* craft = Craft(Owner::p1);
  auto* blinker = craft->GetComponent<SpriteBlinker>();
  auto* hit_area = craft->GetComponent<BoxArea>();
  EXPECT_TRUE(blinker->enabled());
  EXPECT_FALSE(hit_area->enabled());

  Step({Key::LeftShift});
  Step({Key::I});
  // The first toggle changes nothing visible, as the craft's own invincibility already has the
  // blinker on and the hit area off. The second toggle is the one that shows the setting reaching
  // the craft.
  EXPECT_TRUE(blinker->enabled());
  EXPECT_FALSE(hit_area->enabled());
  Step({Key::LeftShift});
  Step({Key::I});
  EXPECT_FALSE(blinker->enabled()) << "switched off even during the craft's own invincibility";
  EXPECT_TRUE(hit_area->enabled());
  // The toggle works on the blinker and the hit area and leaves the craft's state as it was.
  EXPECT_EQ(craft->player_state, PlayerController::PlayerState::temporary_invincibility);
}

TEST_F(GameControllerTest, ContinueRestoresTheStartingLivesAboveTheLimitAndSpawnsAtOnce) {
  BuildScene();
  p1->starting_life_count = 1;
  // With a limit of 0, any life given back by the continue is above the limit.
  p1->life_limit = 0;
  Step();
  Kill(Owner::p1);
  Steps(40);
  ASSERT_TRUE(gc->is_game_over);
  // Raised after the game is over, the count shows that the continue reads the starting lives at
  // that moment: three come back although play began with one.
  p1->starting_life_count = 3;
  gc->ContinueGame();
  EXPECT_EQ(p1->life_count, 3);
  Step();
  EXPECT_EQ(Icons(Owner::p1), 3);
  EXPECT_NE(Craft(Owner::p1), nullptr);
  EXPECT_TRUE(game_over_text->active_self()) << "the display is hidden by the continue countdown, not here";

  // Back in play in every respect: the pause key pauses, the restart key
  // waits for the next game over, which comes as the first did.
  EXPECT_FALSE(gc->is_game_over);
  SceneRecorder scenes;
  world.set_scene_provider(&scenes);
  Step({Key::Return});
  EXPECT_TRUE(scenes.built.empty());
  Step({Key::Escape});
  EXPECT_TRUE(menu->game_is_paused);
  Step({Key::Escape});
  // Hidden by hand, so that finding it active at the end proves the second game over showed it
  // again.
  game_over_text->SetActive(false);
  Steps(200);
  ASSERT_NE(Craft(Owner::p1), nullptr);
  // Three deaths use up the three restored lives. The 200 frames after each, about 3.3 s, outlast
  // the respawn delay of 1 s and the check of 0.5 s, and Kill itself fails if no craft has come
  // back.
  for (int i = 0; i < 3; ++i) {
    Kill(Owner::p1);
    Steps(200);
  }
  EXPECT_TRUE(gc->is_game_over);
  EXPECT_TRUE(game_over_text->active_self());
}

TEST_F(GameControllerTest, ContinueByAdsWithoutAnAdManagerDoesNothing) {
  BuildScene();
  Step();
  gc->TryContinueByAds();
  Step();
  // A continue spawns a craft at once, so one that went through here would be expected to show as
  // a second craft.
  EXPECT_EQ(Crafts().size(), 1u);
}

TEST_F(GameControllerTest, SecondPlayerAdministrationsCanBeRemoved) {
  BuildScene(1.0f, 2);
  world.CreateObject("IndicatorP1")->AddComponent<PlayerIndicator>()->owner = Owner::p1;
  world.CreateObject("IndicatorP2")->AddComponent<PlayerIndicator>()->owner = Owner::p2;
  for (Owner owner : {Owner::p1, Owner::p2}) {
    const std::string n = owner == Owner::p1 ? "P1" : "P2";
    world.CreateObject("ScoreController" + n)->AddComponent<ScoreController>()->owner = owner;
    world.CreateObject("ScoreLabel" + n)->AddComponent<ScoreText>()->owner = owner;
  }
  // The first frame lets the second tracker lay out its icon, so there is something to remove;
  // with two players stored, the controller's start leaves it in place.
  Step();
  ASSERT_EQ(Icons(Owner::p2), 1);
  gc->DestroyUnnecessaryAdministrations();
  Step();
  EXPECT_EQ(Icons(Owner::p2), 0);
  EXPECT_EQ(world.Find("LifeTrackerP2"), nullptr);
  EXPECT_EQ(world.Find("IndicatorP2"), nullptr);
  EXPECT_EQ(world.Find("ScoreControllerP2"), nullptr);
  EXPECT_EQ(world.Find("ScoreLabelP2"), nullptr);
  // Removal goes by owner: the same kinds of object belonging to the first player all stay.
  EXPECT_NE(world.Find("IndicatorP1"), nullptr);
  EXPECT_NE(world.Find("LifeTrackerP1"), nullptr);
  EXPECT_NE(world.Find("ScoreControllerP1"), nullptr);
  EXPECT_NE(world.Find("ScoreLabelP1"), nullptr);
  EXPECT_EQ(Icons(Owner::p1), 3);
}

// One player: the second tracker goes, whether its start comes before the
// controller's or after it.
class SecondTrackerPlacementTest : public testing::GameFlowTest,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(SecondTrackerPlacementTest, OnePlayerLeavesNoSecondTrackerNorIcons) {
  const bool after_controller = GetParam();
  // The order of creation decides the order of the starts. Here the tracker is made after the
  // controller; in the other branch BuildScene makes it first, and the stored count is put back to
  // 1 before any frame runs, so the controller still starts with one player.
  if (after_controller) {
    BuildScene();
    p2 = MakeTracker("LifeTrackerP2", Owner::p2, 2);
  } else {
    BuildScene(1.0f, 2);
    world.store().SetInt(GameController::kPlayerCountKey, 1);
  }
  Steps(2);
  EXPECT_EQ(gc->player_count, 1);
  EXPECT_EQ(world.Find("LifeTrackerP2"), nullptr);
  EXPECT_EQ(Icons(Owner::p2), 0) << "a tracker switched off before its start lays out no icons";
  EXPECT_EQ(Icons(Owner::p1), 3);
  EXPECT_EQ(Crafts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BeforeOrAfterTheController, SecondTrackerPlacementTest, ::testing::Bool());

}  // namespace
}  // namespace kestrin
