// Scores: the bonus thresholds, crediting the right player, the aggression
// a kill adds, the high score in the store and its label, and the game
// controller's use of the scroller and the high score.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "enemies/ai_utility.h"
#include "flow/game_flow_fixture.h"
#include "flow/high_score_controller.h"
#include "flow/life_controller.h"
#include "flow/score_adder.h"
#include "flow/score_controller.h"
#include "flow/score_text.h"
#include "level/map_scroller.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/ui/text_label.h"
#include "platform/core/world.h"
#include "spawning/aggression_controller.h"

namespace kestrin {
namespace {

using Owner = LifeController::Owner;

// Per player: a lives tracker, a score label and a score controller.
struct Player {
  // These pointers do not own anything: the components belong to the world's objects and go with
  // them.
  LifeController* lives = nullptr;
  TextLabel* label = nullptr;
  ScoreController* score = nullptr;
};

// Sets the fields before any frame has run. The caller must run one frame before using the result,
// since the life count and the label's first text are only in place after it.
Player MakePlayer(World& world, Owner owner, int lives = 3, int limit = 5) {
  Player p;
  GameObject* tracker = world.CreateObject("LifeTracker");
  tracker->AddComponent<AIUtility>();
  p.lives = tracker->AddComponent<LifeController>();
  p.lives->owner = owner;
  p.lives->starting_life_count = lives;
  p.lives->life_limit = limit;
  GameObject* label = world.CreateObject("ScoreLabel");
  p.label = label->AddComponent<TextLabel>();
  label->AddComponent<ScoreText>()->owner = owner;
  p.score = world.CreateObject("Score")->AddComponent<ScoreController>();
  p.score->owner = owner;
  return p;
}

class ScoreTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process, so it is emptied before and after each test to keep
  // lines from leaking between them.
  ScoreTest() {
    Log::SetEcho(false);
    Log::Clear();
  }
  ~ScoreTest() override { Log::Clear(); }
  World world;
};

TEST_F(ScoreTest, BonusLivesAtTheThresholds) {
  struct Case {
    int old_score;
    int added;
    int lives;
    int limit;
    int lives_after;
    const char* why;
  };
  // The rows fix thresholds at 600, 1100 and 1600. The first must be exceeded, the later ones only
  // reached, and one addition gives at most one life however many thresholds it crosses.
  const Case cases[] = {
      {550, 100, 3, 5, 4, "650 passes 600"},
      {500, 100, 3, 5, 3, "600 only reaches the first threshold"},
      {1050, 50, 3, 5, 4, "1100 reaches the second threshold"},
      {500, 700, 3, 5, 4, "1200 passes two thresholds: one life"},
      {550, 100, 5, 5, 5, "at the life limit the bonus is lost"},
      {600, 499, 3, 5, 3, "1099 is short of 1100"},
      {1599, 1, 3, 5, 4, "1600"},
      {0, 0, 3, 5, 3, "nothing added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new world for each row, so that lives, score and label carry nothing over; the fixture's
    // own world is not used here.
    World w;
    Player p = MakePlayer(w, Owner::p1, c.lives, c.limit);
    w.Frame(1.0f / 60.0f);
    ASSERT_EQ(p.lives->life_count, c.lives);
    // Written directly rather than through Add, so that a start such as 1050 does not earn the
    // life for 600 on the way.
    p.score->score = c.old_score;
    p.score->Add(c.added);
    EXPECT_EQ(p.lives->life_count, c.lives_after);
    EXPECT_EQ(p.score->GetScore(), c.old_score + c.added);
    // No frame has run since Add, so the label must be updated within the call.
    EXPECT_EQ(p.label->text, std::to_string(c.old_score + c.added));
  }
}

TEST_F(ScoreTest, AGameThatLandsOnTheFirstThresholdWaitsForTheSecond) {
  Player p = MakePlayer(world, Owner::p1);
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(p.label->text, "0");  // shown at start
  // The score goes 500, 600, 1000. Landing on 600 earns nothing, and leaving it for 1000 does not
  // make up for that.
  for (int points : {500, 100, 400}) p.score->Add(points);
  EXPECT_EQ(p.lives->life_count, 3);
  p.score->Add(100);  // 1100
  EXPECT_EQ(p.lives->life_count, 4);
  EXPECT_EQ(p.label->text, "1100");
}

TEST_F(ScoreTest, KillsCreditTheirDestructorAndRaiseTheAggression) {
  world.CreateObject("Aggression")->AddComponent<AggressionController>();
  Player p1 = MakePlayer(world, Owner::p1);
  Player p2 = MakePlayer(world, Owner::p2);
  auto target = [&](Owner destructor, bool by_player, int points, float aggression) {
    GameObject* o = world.CreateObject("Target");
    auto* sa = o->AddComponent<ScoreAdder>();
    sa->score = points;
    sa->aggression_increase = aggression;
    sa->destructor = destructor;
    sa->is_destroyed_by_player = by_player;
    return o;
  };
  GameObject* by_p2 = target(Owner::p2, true, 150, 0.5f);
  GameObject* by_p1 = target(Owner::p1, true, 70, 0.25f);
  // Not destroyed by a player: neither its 1000 points nor its 3.0 may count, although its
  // destructor is the first player.
  GameObject* scrolled_away = target(Owner::p1, false, 1000, 3.0f);
  world.Frame(1.0f / 60.0f);
  // Drops whatever the first frame logged, because the lines are later compared as an exact list.
  Log::Clear();
  world.Destroy(by_p2);
  world.Destroy(by_p1);
  world.Destroy(scrolled_away);
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(p1.score->score, 70);
  EXPECT_EQ(p2.score->score, 150);
  EXPECT_EQ(p1.label->text, "70");
  EXPECT_EQ(p2.label->text, "150");
  // One line per kill, in the order of the Destroy calls: the running total, then the increase in
  // brackets, so 0.5 and 0.25 make 0.75.
  EXPECT_EQ(Log::Lines(), (std::vector<std::string>{"Aggression = 0.5 (0.5)", "Aggression = 0.75 (0.25)"}));
  // The value read here is still 0 while the logged total is 0.75, so the log is what proves the
  // increases.
  EXPECT_EQ(world.FindObjectOfType<AggressionController>()->Aggression(), 0);
}

TEST_F(ScoreTest, PointsForAPlayerWithoutAScoreAreLost) {
  world.CreateObject("Aggression")->AddComponent<AggressionController>();
  Player p1 = MakePlayer(world, Owner::p1);
  GameObject* o = world.CreateObject("Target");
  auto* sa = o->AddComponent<ScoreAdder>();
  sa->score = 100;
  // No score controller exists for this owner. The kill must pass without harm and must not fall
  // to the first player instead.
  sa->destructor = Owner::p2;
  sa->is_destroyed_by_player = true;
  world.Frame(1.0f / 60.0f);
  world.Destroy(o);
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(p1.score->score, 0);
}

// The store kept in a file, so a second world reads what the first wrote.
class HighScoreTest : public ::testing::Test {
 protected:
  HighScoreTest() {
    Log::SetEcho(false);
    // The test's name and the process id keep tests that run side by side from sharing a store.
    file = std::filesystem::temp_directory_path() /
           ("kestrin_highscore_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            std::to_string(::getpid()) + ".json");
    // A leftover file would supply a high score to a test that expects none.
    std::filesystem::remove(file);
  }
  ~HighScoreTest() override { std::filesystem::remove(file); }

  // One game scene: the label, one score per entry of `scores`; returns the
  // label once the scene has started.
  struct Run {
    // Held by pointer so that the raw pointers below stay valid when the Run is returned or moved.
    std::unique_ptr<World> world = std::make_unique<World>();
    HighScoreController* high = nullptr;
    TextLabel* label = nullptr;
    std::vector<ScoreController*> scores;
  };
  Run Start(bool override_high_score, int players = 1) {
    Run run;
    // The store must be in place before the first frame, in which the high score is read and the
    // label set.
    run.world->set_store(std::make_unique<KeyValueStore>(file));
    GameObject* o = run.world->CreateObject("HighScore");
    run.label = o->AddComponent<TextLabel>();
    run.high = o->AddComponent<HighScoreController>();
    run.high->override_high_score = override_high_score;
    for (int i = 0; i < players; ++i) {
      run.scores.push_back(MakePlayer(*run.world, i == 0 ? Owner::p1 : Owner::p2).score);
    }
    run.world->Frame(1.0f / 60.0f);
    return run;
  }
  std::filesystem::path file;
};

TEST_F(HighScoreTest, StoredBestShowsInTheNextGame) {
  {
    // The block ends the first world before the second opens the same file.
    Run first = Start(false, 2);
    EXPECT_FALSE(first.label->enabled()) << "no high score yet: hidden";
    EXPECT_TRUE(first.world->store().HasKey("highscore"));
    // The default of -1 tells a stored 0 from a missing key: starting a game already writes the 0.
    EXPECT_EQ(first.world->store().GetInt("highscore", -1), 0);
    first.scores[0]->Add(700);
    first.scores[1]->Add(1200);
    // The better single score is stored, 1200, not the sum of 1900.
    first.high->UpdateHighScore();
    EXPECT_EQ(first.world->store().GetInt("highscore"), 1200);
    EXPECT_FALSE(first.label->enabled()) << "not redrawn until the next game";
  }
  {
    Run second = Start(false);
    EXPECT_TRUE(second.label->enabled());
    EXPECT_EQ(second.label->text, "highscore\n\n1200");
    second.scores[0]->Add(900);
    second.high->UpdateHighScore();
    EXPECT_EQ(second.world->store().GetInt("highscore"), 1200) << "a lower score keeps the best";
  }
}

TEST_F(HighScoreTest, OverrideShowsFiveThousandButStoresTheRealBest) {
  {
    KeyValueStore store(file);
    store.SetInt("highscore", 1200);
  }
  Run run = Start(true);
  EXPECT_TRUE(run.label->enabled());
  EXPECT_EQ(run.label->text, "highscore\n\n5000");
  // The 5000 is for display only and never reaches the store.
  EXPECT_EQ(run.world->store().GetInt("highscore"), 1200);
  run.scores[0]->Add(3000);
  run.high->UpdateHighScore();
  // 3000 is measured against the stored 1200; against the displayed 5000 it would have been
  // refused.
  EXPECT_EQ(run.world->store().GetInt("highscore"), 3000);
}

// The game controller's use of the scroller and the high score.
class GameControllerScoreTest : public testing::GameFlowTest {};

TEST_F(GameControllerScoreTest, ScrollCombinationsSetTheScrollSpeed) {
  BuildScene();
  auto* scroller = world.CreateObject("Map")->AddComponent<MapScroller>();
  Step();
  struct Case {
    Key second;
    float speed;
  };
  // The rows depend on their order, as they share one scroller: the first K gives 0.05, the second
  // 0.01, and a K after M gives 0.01 again.
  const Case cases[] = {{Key::K, 0.05f}, {Key::K, 0.01f}, {Key::M, 0.5f}, {Key::K, 0.01f}};
  for (const Case& c : cases) {
    Step({Key::LeftShift});
    // Shift is let go before the second key goes down, so the combination is a sequence of taps
    // and not a chord.
    Release(Key::LeftShift);
    Step({c.second});
    Release(c.second);
    EXPECT_FLOAT_EQ(scroller->scroll_speed, c.speed);
  }
}

TEST_F(GameControllerScoreTest, GameOverStoresTheHighScore) {
  BuildScene();
  Player p = MakePlayer(world, Owner::p1);
  world.Destroy(&p.lives->game_object());  // the scene's own tracker counts the lives
  GameObject* label = world.CreateObject("HighScore");
  label->AddComponent<TextLabel>();
  label->AddComponent<HighScoreController>();
  Step();
  // 2500 crosses several thresholds in one addition but gives one life, so 3 becomes 4 and the
  // loop below needs four deaths.
  p.score->Add(2500);
  EXPECT_EQ(p1->life_count, 4) << "the bonus life of passing 600";
  for (int death = 0; death < 4; ++death) {
    EXPECT_FALSE(gc->is_game_over);
    // Checked before each death: the 2500 stays out of the store until the game is over.
    EXPECT_EQ(world.store().GetInt("highscore", -1), 0);
    Kill(LifeController::Owner::p1);
    // Waits for the next craft, which the following Kill needs, or for the end of the game after
    // the last death. The 200 frames keep a missing respawn from hanging the test.
    for (int i = 0; i < 200 && !Craft(LifeController::Owner::p1) && !gc->is_game_over; ++i) Step();
  }
  ASSERT_TRUE(gc->is_game_over);
  EXPECT_EQ(world.store().GetInt("highscore"), 2500);
}

}  // namespace
}  // namespace kestrin
