// The shipped game scene with the player count that the title screen
// stores: two crafts with their own keys, lives, icons, labels, shot layers
// and halves of the touch screen, or, with one player, no trace of the
// second; a life capsule both reach at once gives one life. The spawners
// and the map are switched off so that only the players' own doings count.
// Also: the second player's templates stay equal to the first player's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "combat/mass_driver.h"
#include "enemies/ai_utility.h"
#include "flow/game_controller.h"
#include "flow/life_controller.h"
#include "flow/life_icon.h"
#include "flow/score_adder.h"
#include "flow/score_controller.h"
#include "flow/score_text.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/text_label.h"
#include "platform/core/world.h"
#include "player/player_controller.h"
#include "player/player_indicator.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using Owner = LifeController::Owner;
using State = PlayerController::PlayerState;

class TwoPlayerGameTest : public ::testing::Test {
 protected:
  TwoPlayerGameTest() {
    Log::Clear();
    EXPECT_EQ(shipped.errors, std::vector<std::string>{});
    scratch = test_support::MakeScratch("kestrin_two_player");
  }
  ~TwoPlayerGameTest() override {
    // The world goes first, so that nothing in it still uses the save file when the directory is
    // removed.
    world.reset();
    Log::Clear();
    fs::remove_all(scratch);
  }

  // Starts the game scene with `count` under "player_count" (none: not
  // stored), without spawners and map.
  void Start(std::optional<int> count = 2) {
    const fs::path file = scratch / "save.json";
    if (count) KeyValueStore(file).SetInt("player_count", *count);
    world = test_support::StartGameScene(shipped.content, file);
    for (const char* name :
         {"DynamicSpawner", "StaticTopSpawner", "StaticBottomSpawner", "PinpointSpawner", "MapScroller"}) {
      world->Find(name)->SetActive(false);
    }
  }
  void Steps(int n, std::initializer_list<Key> held = {}) {
    for (Key k : held) world->input().Press(k);
    for (int i = 0; i < n; ++i) {
      world->Frame(1.0f / 60.0f);
      world->input().BeginFrame();
    }
    for (Key k : held) world->input().Release(k);
  }
  // Both crafts past their entry and invincibility.
  void StartPlaying() {
    Start(2);
    Steps(160);
    for (Owner owner : {Owner::p1, Owner::p2}) {
      ASSERT_NE(Craft(owner), nullptr);
      ASSERT_EQ(Craft(owner)->player_state, State::in_game);
    }
  }

  // Null between a death and the respawn. A craft marked for destruction is passed over although
  // the world still finds it, so right after Kill the owner counts as having none.
  PlayerController* Craft(Owner owner) const {
    for (PlayerController* pc : world->FindObjectsOfType<PlayerController>()) {
      if (pc->owner == owner && !pc->game_object().destroy_requested()) return pc;
    }
    return nullptr;
  }
  LifeController* Lives(Owner owner) const { return LifeController::Of(*world, owner); }
  // Null if the owner has no score controller. Tests that use the result directly depend on the
  // scene having one.
  ScoreController* Score(Owner owner) const {
    for (ScoreController* sc : world->FindObjectsOfType<ScoreController>()) {
      if (sc->owner == owner) return sc;
    }
    return nullptr;
  }
  // The text in brackets can't be mistaken for a score, so a missing label fails a comparison with
  // a readable message.
  std::string Label(Owner owner) const {
    for (ScoreText* t : world->FindObjectsOfType<ScoreText>()) {
      if (t->owner == owner) return t->GetComponent<TextLabel>()->text;
    }
    return "(no label)";
  }
  // Leaves out icons marked for destruction, so that a row which has just been redrawn is not
  // counted together with its old icons.
  std::vector<LifeIcon*> Icons(Owner owner) const {
    std::vector<LifeIcon*> icons;
    for (LifeIcon* icon : world->FindObjectsOfType<LifeIcon>()) {
      if (icon->owner == owner && !icon->game_object().destroy_requested()) icons.push_back(icon);
    }
    return icons;
  }
  // Matches the whole name. Objects made from a template carry the suffix (Clone), as in
  // Player2(Clone), while those placed in the scene, such as DragAreaP2, go by their bare name.
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& o : world->objects()) n += o->name() == name && !o->destroy_requested() ? 1 : 0;
    return n;
  }
  // What a deadly hit does: the craft goes and its owner's tracker hears it.
  void Kill(Owner owner) {
    // Needs a craft in play, so a test that kills several times in a row first has to wait for the
    // respawn.
    PlayerController* craft = Craft(owner);
    ASSERT_NE(craft, nullptr);
    world->Destroy(&craft->game_object());
    Lives(owner)->PlayerIsDead();
  }
  GameController* Controller() const { return world->FindObjectOfType<GameController>(); }

  test_support::ShippedContent shipped;
  std::unique_ptr<World> world;
  fs::path scratch;
};

TEST_F(TwoPlayerGameTest, BothCraftsPlayWithTheirOwnKeysLivesLabelsAndShots) {
  Start(2);
  Steps(1);
  ASSERT_NE(Craft(Owner::p1), nullptr);
  ASSERT_NE(Craft(Owner::p2), nullptr);
  EXPECT_EQ(Craft(Owner::p1)->game_object().name(), "Player1(Clone)");
  EXPECT_EQ(Craft(Owner::p2)->game_object().name(), "Player2(Clone)");
  EXPECT_EQ(Controller()->player_count, 2);
  Steps(159);
  ASSERT_NE(Craft(Owner::p2), nullptr);
  ASSERT_EQ(Craft(Owner::p2)->player_state, State::in_game);

  // Three icons each: the first row from the bottom-left corner, the second
  // from the bottom-right, each in its own player's look.
  ASSERT_EQ(Icons(Owner::p1).size(), 3u);
  ASSERT_EQ(Icons(Owner::p2).size(), 3u);
  for (LifeIcon* icon : Icons(Owner::p1)) {
    EXPECT_LT(icon->position().x, 0.0f);
    EXPECT_EQ(icon->game_object().name(), "LifeIcon(Clone)");
  }
  for (LifeIcon* icon : Icons(Owner::p2)) {
    EXPECT_GT(icon->position().x, 0.0f);
    EXPECT_EQ(icon->game_object().name(), "LifeIconP2(Clone)");
  }
  EXPECT_EQ(Label(Owner::p1), "0");
  EXPECT_EQ(Label(Owner::p2), "0");
  EXPECT_EQ(Score(Owner::p1)->life_controller, Lives(Owner::p1));
  EXPECT_EQ(Score(Owner::p2)->life_controller, Lives(Owner::p2));

  // Both guns fire, each shot on its own player's layer.
  std::vector<MassDriver*> shots[2];
  for (MassDriver* shot : world->FindObjectsOfType<MassDriver>()) {
    shots[static_cast<int>(shot->owner)].push_back(shot);
  }
  ASSERT_FALSE(shots[0].empty());
  ASSERT_FALSE(shots[1].empty());
  EXPECT_NE(shots[0].front()->game_object().layer(), shots[1].front()->game_object().layer());

  // W, A, S, D steer the second craft; the arrows the first.
  struct Case {
    Key key;
    Owner moves;
    Vec3 direction;
  } cases[] = {{Key::W, Owner::p2, {0, 1, 0}},          {Key::A, Owner::p2, {-1, 0, 0}},
               {Key::S, Owner::p2, {0, -1, 0}},         {Key::D, Owner::p2, {1, 0, 0}},
               {Key::UpArrow, Owner::p1, {0, 1, 0}},    {Key::LeftArrow, Owner::p1, {-1, 0, 0}},
               {Key::DownArrow, Owner::p1, {0, -1, 0}}, {Key::RightArrow, Owner::p1, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KeyName(c.key)));
    const Vec3 before[2] = {Craft(Owner::p1)->position(), Craft(Owner::p2)->position()};
    Steps(5, {c.key});
    for (Owner owner : {Owner::p1, Owner::p2}) {
      const Vec3 moved = Craft(owner)->position() - before[static_cast<int>(owner)];
      const Vec3 expected = owner == c.moves ? c.direction * (5 * Craft(owner)->move_speed_scaler) : Vec3{};
      EXPECT_NEAR(moved.x, expected.x, 1e-4f);
      EXPECT_NEAR(moved.y, expected.y, 1e-4f);
    }
  }
}

TEST_F(TwoPlayerGameTest, OwnFireNeverHitsItsCraftWhileAGunShotKillsTheOther) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  Ref<GameObject> first = &Craft(Owner::p1)->game_object();
  Ref<GameObject> second = &Craft(Owner::p2)->game_object();
  // Each gun and bomb fires from on top of its own craft, again and again.
  Steps(180);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(Lives(Owner::p1)->life_count, 3);
  EXPECT_EQ(Lives(Owner::p2)->life_count, 3);

  for (Owner shooter : {Owner::p1, Owner::p2}) {
    SCOPED_TRACE(shooter == Owner::p1 ? "first shoots" : "second shoots");
    const Owner victim = shooter == Owner::p1 ? Owner::p2 : Owner::p1;
    for (Owner owner : {shooter, victim}) {
      for (int i = 0; i < 600 && !(Craft(owner) && Craft(owner)->player_state == State::in_game); ++i)
        Steps(1);
      ASSERT_NE(Craft(owner), nullptr);
    }
    // Only the gun: the shooter's bombs stay in their bay.
    Craft(shooter)->bomb_reload_time = 1000.0f;
    Craft(victim)->bomb_reload_time = 1000.0f;
    Craft(shooter)->game_object().set_position({0.0f, -6.0f, 0.0f});
    Craft(victim)->game_object().set_position({0.0f, -3.0f, 0.0f});
    Ref<GameObject> shooter_craft = &Craft(shooter)->game_object();
    Ref<GameObject> victim_craft = &Craft(victim)->game_object();
    Log::Clear();
    Steps(30);
    EXPECT_FALSE(victim_craft);
    ASSERT_TRUE(shooter_craft);
    EXPECT_EQ(Lives(victim)->life_count, 2);
    EXPECT_EQ(Lives(shooter)->life_count, shooter == Owner::p1 ? 3 : 2);
    EXPECT_EQ(std::count(Log::Lines().begin(), Log::Lines().end(), "Player is D-E-D"), 1);
    Craft(shooter)->game_object().set_position({-3.0f, -6.0f, 0.0f});
  }
}

TEST_F(TwoPlayerGameTest, EachPlayerScoresForOwnKillsAndTheBonusLifeGoesToTheScorer) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  // Five units apart, so that neither craft's shots can reach the other's target and blur who gets
  // the points.
  Craft(Owner::p1)->game_object().set_position({-2.5f, -5.0f, 0.0f});
  Craft(Owner::p2)->game_object().set_position({2.5f, -5.0f, 0.0f});
  // A small target ahead of each craft; the second one's is worth a bonus.
  GameObject* small = shipped.content.Instantiate(*world, "Plennet", {-2.5f, -1.0f, 0.0f});
  GameObject* big = shipped.content.Instantiate(*world, "Plennet", {2.5f, -1.0f, 0.0f});
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  // 700 passes the 600 of the first bonus in one kill, while the other target keeps the 10 points
  // of its template.
  big->GetComponent<ScoreAdder>()->score = 700;
  Ref<GameObject> small_ref = small;
  Ref<GameObject> big_ref = big;
  Steps(40);
  // Without both targets gone, the scores below would say nothing about who was credited.
  ASSERT_FALSE(small_ref);
  ASSERT_FALSE(big_ref);
  EXPECT_EQ(Score(Owner::p1)->score, 10);
  EXPECT_EQ(Score(Owner::p2)->score, 700);
  EXPECT_EQ(Label(Owner::p1), "10");
  EXPECT_EQ(Label(Owner::p2), "700");
  EXPECT_EQ(Lives(Owner::p1)->life_count, 3);
  EXPECT_EQ(Lives(Owner::p2)->life_count, 4) << "the second passed 600";
  EXPECT_EQ(Icons(Owner::p1).size(), 3u);
  EXPECT_EQ(Icons(Owner::p2).size(), 4u);
}

// A life capsule that both crafts reach in the same step, and that stays
// under both until it goes 0.1 s later, gives one life in all.
TEST_F(TwoPlayerGameTest, ALifeCapsuleBothCraftsTouchAtOnceGivesOneLifeOnce) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  Craft(Owner::p1)->game_object().set_position({-0.45f, -3.0f, 0.0f});
  Craft(Owner::p2)->game_object().set_position({0.45f, -3.0f, 0.0f});
  Log::Clear();
  Ref<GameObject> capsule = shipped.content.Instantiate(*world, "LifeCapsule", {0.0f, -3.0f, 0.0f});
  ASSERT_TRUE(capsule);
  auto lives = [&] { return Lives(Owner::p1)->life_count + Lives(Owner::p2)->life_count; };
  Steps(3);
  EXPECT_EQ(lives(), 7);
  Steps(10);
  EXPECT_FALSE(capsule) << "gone 0.1 s after it was picked up";
  EXPECT_EQ(lives(), 7) << "one life from one capsule";
  EXPECT_EQ(Icons(Owner::p1).size() + Icons(Owner::p2).size(), 7u);
  EXPECT_EQ(std::count(Log::Lines().begin(), Log::Lines().end(), "CHECK!"), 1);
}

TEST_F(TwoPlayerGameTest, OneDeathLeavesTheOtherPlayingAndTheGameEndsWhenBothAreOut) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  GameController* gc = Controller();
  // With 300 and 550 both stay short of 600, so each player has exactly three deaths; a bonus life
  // would leave one of them in play after the loops below.
  Score(Owner::p1)->Add(300);
  Score(Owner::p2)->Add(550);  // below the first bonus
  for (int death = 0; death < 3; ++death) {
    while (!Craft(Owner::p1)) Steps(1);
    // Kill needs a craft, and after a death there is none until the respawn, hence the wait before
    // it in each round. The third death takes the last life, so no wait follows it.
    Kill(Owner::p1);
    Steps(1);
  }
  EXPECT_TRUE(gc->respawn_queue.empty()) << "the last death queues nothing";
  // Three seconds, so that a respawn queued by mistake would have time to bring the first craft
  // back, and a game over raised by one player alone would have time to show.
  Steps(180);
  EXPECT_EQ(Craft(Owner::p1), nullptr);
  EXPECT_TRUE(Icons(Owner::p1).empty());
  ASSERT_NE(Craft(Owner::p2), nullptr) << "the second plays on";
  EXPECT_FALSE(gc->is_game_over);
  EXPECT_FALSE(gc->GameOverText->active_self());

  for (int death = 0; death < 3; ++death) {
    while (!Craft(Owner::p2)) Steps(1);
    Kill(Owner::p2);
    Steps(1);
  }
  // The check for game over comes half a second after a death, which is 30 frames; 40 leave some
  // room.
  Steps(40);
  EXPECT_TRUE(gc->is_game_over);
  EXPECT_TRUE(gc->GameOverText->active_self());
  EXPECT_EQ(world->store().GetInt("highscore"), 550) << "the better of the two scores";

  // The continue brings back the first player only.
  gc->ContinueGame();
  // Long enough for a second craft to appear as well, if the continue had wrongly queued one.
  Steps(180);
  ASSERT_NE(Craft(Owner::p1), nullptr);
  EXPECT_EQ(Craft(Owner::p2), nullptr);
  EXPECT_EQ(Icons(Owner::p1).size(), 3u);
  EXPECT_TRUE(Icons(Owner::p2).empty());
}

TEST_F(TwoPlayerGameTest, EnemiesPickAmongTheCraftsInPlayWhenTheyAreMade) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  auto script = std::make_unique<ScriptedRandom>();
  // The reference is taken before the move. The world then owns the script, which stays at the
  // same address, so numbers can still be pushed into it.
  ScriptedRandom& random = *script;
  // Set only after the scene has started, and no frame runs from here on, so nothing else in the
  // world can use up a pushed number.
  world->set_random(std::move(script));
  auto* toolkit = world->CreateObject("Enemy")->AddComponent<AIUtility>();
  // The list is filled as soon as the component is added, with no frame in between. An enemy
  // therefore knows the crafts that are in play at that moment.
  ASSERT_EQ(toolkit->players.size(), 2u);
  const Vec3 first = Craft(Owner::p1)->position();
  const Vec3 second = Craft(Owner::p2)->position();
  // One draw picks the craft: with two in play, 0.3 falls in the lower half and gives the first,
  // 0.7 in the upper half gives the second. The range of 0 makes the result the craft's own
  // position, so it can be compared exactly.
  random.Push(0.3);
  EXPECT_EQ(toolkit->GetToShootingRangeInFrontOfPlayer(0.0f), first);
  random.Push(0.7);
  EXPECT_EQ(toolkit->GetToShootingRangeInFrontOfPlayer(0.0f), second);
}

// Fingers, in screen pixels from the bottom left (50 to a world unit, the
// view's centre at (225, 400)).
TEST_F(TwoPlayerGameTest, EachHalfOfTheScreenSteersItsOwnCraftByDrag) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  // The last argument numbers the finger. It has to stay the same from down to up, since that
  // number ties a drag to its craft.
  auto finger = [&](PointerPhase phase, Vec2 at, int n) { world->input().Pointer(phase, at, true, n); };
  const Vec3 first = Craft(Owner::p1)->position();
  const Vec3 second = Craft(Owner::p2)->position();

  EXPECT_EQ(Count("DirectionPad"), 0) << "the first player's pad would lie under the second player's finger";
  EXPECT_EQ(Count("Joystick"), 1);

  // One finger on each half, both moving in the same frames.
  finger(PointerPhase::down, {100, 500}, 0);
  // The middle is at x = 225, so 100 lies in the first player's half and 350 in the second's.
  finger(PointerPhase::down, {350, 500}, 1);
  // A frame between down and move, so that the press is taken in as the start of the drag before
  // the finger travels.
  Steps(1);
  // 50 pixels to the right are one world unit for the first craft; the other finger goes 50 down,
  // from 500 to 450, for -1 in y.
  finger(PointerPhase::move, {150, 500}, 0);
  finger(PointerPhase::move, {350, 450}, 1);
  Steps(1);
  EXPECT_NEAR(Craft(Owner::p1)->position().x - first.x, 1.0f, 1e-4f);
  EXPECT_NEAR(Craft(Owner::p1)->position().y - first.y, 0.0f, 1e-4f);
  EXPECT_NEAR(Craft(Owner::p2)->position().x - second.x, 0.0f, 1e-4f);
  EXPECT_NEAR(Craft(Owner::p2)->position().y - second.y, -1.0f, 1e-4f);

  // The second lifts; the first goes on alone, even across the middle.
  finger(PointerPhase::up, {350, 450}, 1);
  Steps(1);
  // From 100 to 300 are 200 pixels, so 4 units from the start. The finger is now past 225 and
  // still steers the first craft: the half counts where the finger goes down, not where it is
  // later.
  finger(PointerPhase::move, {300, 500}, 0);
  Steps(1);
  EXPECT_NEAR(Craft(Owner::p1)->position().x - first.x, 4.0f, 1e-4f);
  // The second craft stays at -1: lifting its finger doesn't send it back, and the first finger on
  // its half doesn't take it over.
  EXPECT_NEAR(Craft(Owner::p2)->position().y - second.y, -1.0f, 1e-4f);
  finger(PointerPhase::up, {300, 500}, 0);
  Steps(1);
}

TEST_F(TwoPlayerGameTest, WithOnePlayerTheFirstFingerAnywhereSteersTheCraft) {
  Start(1);
  // The same 160 frames as with two players, so that the craft has arrived and obeys the finger.
  Steps(160);
  ASSERT_NE(Craft(Owner::p1), nullptr);
  EXPECT_EQ(Count("DragAreaP2"), 0);
  EXPECT_EQ(Count("DirectionPad"), 1);
  auto finger = [&](PointerPhase phase, Vec2 at, int n) { world->input().Pointer(phase, at, true, n); };
  const Vec3 start = Craft(Owner::p1)->position();
  // x = 350 would belong to the second player in a game for two; here it has to steer the only
  // craft.
  finger(PointerPhase::down, {350, 500}, 0);
  Steps(1);
  finger(PointerPhase::down, {100, 600}, 1);  // a second finger is ignored
  // 50 pixels up are the one unit expected in y. The second finger then goes 50 to the left, which
  // would show as -1 in x if it were heeded.
  finger(PointerPhase::move, {350, 550}, 0);
  Steps(1);
  finger(PointerPhase::move, {50, 600}, 1);
  Steps(1);
  EXPECT_NEAR(Craft(Owner::p1)->position().x - start.x, 0.0f, 1e-4f);
  EXPECT_NEAR(Craft(Owner::p1)->position().y - start.y, 1.0f, 1e-4f);
}

// The second player's templates are the first player's with their own
// owner, keys, look, layers and shot templates: a value tuned on one craft
// and forgotten on the other would make the two players unequal.
TEST(TwoPlayerTemplatesTest, SecondCraftAndShotsMatchTheFirstButForWhatTellsThemApart) {
  auto read = [](const std::string& file) {
    std::ifstream in(test_support::SourceContent() + "/templates/" + file);
    return nlohmann::json::parse(in);
  };
  // What may differ, as JSON pointers, taken out on both sides.
  auto blank = [](nlohmann::json t, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      const nlohmann::json::json_pointer ptr(path);
      if (t.contains(ptr)) t[ptr.parent_pointer()].erase(ptr.back());
    }
    return t;
  };
  struct Pair {
    const char* first;
    const char* second;
    std::vector<std::string> differ;
  } pairs[] = {
      {"player1.json",
       "player2.json",
       {"/name", "/layer", "/components/PlayerController/owner", "/components/PlayerController/move_up",
        "/components/PlayerController/move_down", "/components/PlayerController/move_left",
        "/components/PlayerController/move_right",
        "/components/PlayerMoveController",  // the joystick steers the first craft only
        "/children/0/components/SpriteRenderer/sprite", "/children/1/components/AIUtility/projectile_prefab",
        "/children/2/components/AIUtility/projectile_prefab"}},
      {"gun_shot.json", "gun_shot_p2.json", {"/name", "/layer"}},
      {"bomb.json", "bomb_p2.json", {"/name", "/layer", "/components/ExplosionMaker/explosion_prefab"}},
      {"bomb_burst.json", "bomb_burst_p2.json", {"/name", "/layer"}},
      {"life_icon.json", "life_icon_p2.json", {"/name", "/components/SpriteRenderer/sprite"}},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.second);
    nlohmann::json first = blank(read(p.first), p.differ);
    nlohmann::json second = blank(read(p.second), p.differ);
    EXPECT_EQ(first, second) << nlohmann::json::diff(first, second).dump();
  }
}

class OnePlayerGameTest : public TwoPlayerGameTest,
                          public ::testing::WithParamInterface<std::optional<int>> {};

TEST_P(OnePlayerGameTest, LeavesNoTraceOfTheSecondPlayer) {
  Start(GetParam());
  Steps(2);
  EXPECT_EQ(Controller()->player_count, 1);
  EXPECT_EQ(world->FindObjectsOfType<PlayerController>().size(), 1u);
  EXPECT_NE(Craft(Owner::p1), nullptr);
  for (const char* name : {"Player2(Clone)", "LifeTrackerP2", "ScoreLabelP2", "ScoreControllerP2",
                           "LifeIconP2(Clone)", "DragAreaP2"}) {
    EXPECT_EQ(Count(name), 0) << name;
  }
  for (const auto& o : world->objects()) {
    SCOPED_TRACE(o->name());
    for (auto* c : o->GetComponents<LifeController>()) EXPECT_EQ(c->owner, Owner::p1);
    for (auto* c : o->GetComponents<ScoreController>()) EXPECT_EQ(c->owner, Owner::p1);
    for (auto* c : o->GetComponents<ScoreText>()) EXPECT_EQ(c->owner, Owner::p1);
    for (auto* c : o->GetComponents<LifeIcon>()) EXPECT_EQ(c->owner, Owner::p1);
    for (auto* c : o->GetComponents<PlayerIndicator>()) EXPECT_EQ(c->owner, Owner::p1);
  }
  EXPECT_EQ(Icons(Owner::p1).size(), 3u);

  // With nothing of the second player left, the first one's last death ends the game.
  for (int death = 0; death < 3; ++death) {
    while (!Craft(Owner::p1)) Steps(1);
    Kill(Owner::p1);
    Steps(1);
  }
  Steps(40);
  EXPECT_TRUE(Controller()->is_game_over);
}

INSTANTIATE_TEST_SUITE_P(StoredCounts, OnePlayerGameTest,
                         ::testing::Values(std::nullopt, std::optional<int>(1), std::optional<int>(0),
                                           std::optional<int>(3)),
                         [](const auto& info) {
                           return info.param ? "Stored" + std::to_string(*info.param)
                                             : std::string("NothingStored");
                         });

}  // namespace
}  // namespace kestrin
