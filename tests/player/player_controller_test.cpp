// The craft: entry flight, invincibility, keyboard and pad movement with the
// edge tests, gun and bomb timers, the pause, the L key and the pickup sound.
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "combat/life_pick_up.h"
#include "combat/reticule_highlighter.h"
#include "enemies/ai_utility.h"
#include "frontend/menu_controller.h"
#include "game_scene_fixture.h"
#include "platform/physics/physics.h"
#include "player/sprite_blinker.h"

namespace kestrin {
namespace {

using State = PlayerController::PlayerState;
// One over the square root of two. A diagonal moves 0.5 * 0.7071 = 0.3536 on each axis, which
// gives the same length of 0.5 as a straight step.
constexpr float kS = 0.70710677f;

class PlayerControllerTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    menu = world.CreateObject("Menu")->AddComponent<MenuController>();
    AddCraftTemplates();
  }
  // As the game controller creates a craft.
  PlayerController* SpawnAt(Vec3 at) {
    GameObject* o = Instantiate(world, FindTemplate("Player1"), at);
    auto* pc = o->GetComponent<PlayerController>();
    // Instantiating alone leaves the craft in `undefined`, where it does nothing. This call begins
    // the entry flight.
    pc->Spawn();
    return pc;
  }
  // A craft past its entry, at `at`, in play.
  PlayerController* InPlayAt(Vec3 at) {
    // A start at -6 is already above the arrival line at -7, so a single frame ends the entry.
    PlayerController* pc = SpawnAt({0, -6});
    Step();
    pc->set_position(at);
    pc->invincibility_timer = -1.0f;
    pc->player_state = State::in_game;
    // With reloads of 100 s neither weapon fires during the short runs of the movement tests.
    pc->gatling_reload_time = 100.0f;
    pc->bomb_reload_time = 100.0f;
    return pc;
  }
  MenuController* menu = nullptr;
};

TEST_F(PlayerControllerTest, EntryFlightRisesWithAShrinkingStepUntilAboveMinusSeven) {
  struct Case {
    float start_y;
    // From -12 the rise after n frames is 0.3n - 0.001n(n - 1)/2. After 17 frames y is -7.036,
    // after 18 it is -6.753. The height is tested before the frame's rise, so the 19th frame is
    // the one that switches.
    int entry_frames;  // frames in `spawning` before the frame that switches
  } cases[] = {{-6.0f, 0}, {-12.0f, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start_y);
    PlayerController* pc = SpawnAt({0, c.start_y});
    EXPECT_EQ(pc->player_state, State::spawning);
    float y = c.start_y;
    float step = 0.3f;
    for (int i = 0; i < c.entry_frames; ++i) {
      Step();
      y += step;
      // The step shrinks by a fixed amount per frame, whatever the frame's length, and the test
      // repeats the same float additions to follow it.
      step -= 0.001f;
      ASSERT_EQ(pc->player_state, State::spawning) << "frame " << i + 1;
      ASSERT_FLOAT_EQ(pc->position().y, y);
    }
    Step();
    y += step;
    EXPECT_EQ(pc->player_state, State::temporary_invincibility);
    EXPECT_FLOAT_EQ(pc->position().y, y) << "the switching frame still rises";
    // The timer still holds its full two seconds, so the switching frame takes nothing off it.
    EXPECT_EQ(pc->invincibility_timer, 2.0f);
    Step();
    EXPECT_FLOAT_EQ(pc->position().y, y) << "no entry step after arrival";
    // Removes the craft before the next case. Destruction waits for the end of a frame, hence the
    // extra step.
    world.Destroy(&pc->game_object());
    Step();
  }
}

TEST_F(PlayerControllerTest, HitAreaIsOffAndTheCraftBlinksUntilTwoSecondsAfterArrival) {
  PlayerController* pc = SpawnAt({0, -6});
  auto* hit_area = pc->GetComponent<BoxArea>();
  auto* blinker = pc->GetComponent<SpriteBlinker>();
  // Spawn sets both of these itself, before any frame has run.
  EXPECT_FALSE(hit_area->enabled());
  EXPECT_TRUE(blinker->enabled());
  Step({}, 0.25f);  // arrival: 2 s from here
  // Frames of 0.25 s are exact in binary, so the timer lands on precisely 0 and shows that the
  // comparison is strict. The ninth frame takes it to -0.25 and ends the invincibility.
  Steps(8, 0.25f);  // 2.0 left - 8 * 0.25 = 0: not below 0 yet
  EXPECT_EQ(pc->player_state, State::temporary_invincibility);
  EXPECT_FALSE(hit_area->enabled());
  Step({}, 0.25f);
  EXPECT_EQ(pc->player_state, State::in_game);
  EXPECT_TRUE(hit_area->enabled());
  EXPECT_FALSE(blinker->enabled());
  // Blinking may stop while the picture is switched off, so turning the blinker off has to show it
  // again.
  auto* picture = world.Find("Picture")->GetComponent<SpriteRenderer>();
  EXPECT_TRUE(picture->enabled()) << "visible once the blinking ends";
}

// Opposite keys do more than cancel each other on their own axis: up together with left and right
// gives no step at all, not a step up.
TEST_F(PlayerControllerTest, KeyboardMovementTable) {
  struct Case {
    const char* name;
    std::vector<Key> held;
    Vec3 step;
  } cases[] = {
      {"up", {Key::UpArrow}, {0, 0.5f}},
      {"down", {Key::DownArrow}, {0, -0.5f}},
      {"up and right", {Key::UpArrow, Key::RightArrow}, {0.5f * kS, 0.5f * kS}},
      {"down and left", {Key::DownArrow, Key::LeftArrow}, {-0.5f * kS, -0.5f * kS}},
      {"left and right", {Key::LeftArrow, Key::RightArrow}, {0, 0}},
      {"up and down", {Key::UpArrow, Key::DownArrow}, {0, 0}},
      {"up, left and right", {Key::UpArrow, Key::LeftArrow, Key::RightArrow}, {0, 0}},
      {"all four", {Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow}, {0, 0}},
  };
  PlayerController* pc = InPlayAt({0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One craft serves all rows, so each row starts from the origin and releases its keys after
    // its single frame.
    pc->set_position({0, 0});
    world.input().BeginFrame();
    for (Key k : c.held) world.input().Press(k);
    world.Frame(1.0f / 60.0f);
    for (Key k : c.held) world.input().Release(k);
    EXPECT_FLOAT_EQ(pc->position().x, c.step.x);
    EXPECT_FLOAT_EQ(pc->position().y, c.step.y);
  }
}

TEST_F(PlayerControllerTest, HoldingLeftStopsOneStepPastTheLineAndRightComesBack) {
  PlayerController* pc = InPlayAt({0, 0});
  world.input().Press(Key::LeftArrow);
  // Steps start at 0, -0.5 and so on down to -4, which makes nine of them. The remaining frames
  // show that the craft then stays put.
  Steps(20);
  // Steps of 0.5 while x >= -4.5 + 0.5: the last one starts at -4.
  EXPECT_FLOAT_EQ(pc->position().x, -4.5f);
  Release(Key::LeftArrow);
  world.input().Press(Key::RightArrow);
  // Being past the left line blocks only further movement to the left, otherwise the craft would
  // be stuck there.
  Step();
  EXPECT_FLOAT_EQ(pc->position().x, -4.0f);
}

TEST_F(PlayerControllerTest, BlockedAxisTurnsADiagonalIntoAStraightFullStep) {
  PlayerController* pc = InPlayAt({0, 7.6f});  // above top - margin: up is blocked
  world.input().Press(Key::UpArrow);
  world.input().Press(Key::RightArrow);
  Step();
  // The blocked axis is dropped before the diagonal factor is chosen, so x moves by the full 0.5
  // and not by 0.3536.
  EXPECT_FLOAT_EQ(pc->position().x, 0.5f);
  EXPECT_FLOAT_EQ(pc->position().y, 7.6f);
}

TEST_F(PlayerControllerTest, GunFiresWhenTheTimerExceedsTheReloadAndDropsTheExcess) {
  PlayerController* pc = SpawnAt({0, -6});
  pc->gatling_reload_time = 0.1f;
  Step({}, 0.03f);  // arrival frame: no firing yet
  std::vector<int> volley_frames;
  for (int frame = 1; frame <= 13; ++frame) {
    const int before = CountSounds("gun");
    Step({}, 0.03f);
    if (CountSounds("gun") > before) volley_frames.push_back(frame);
  }
  // The timer reads 0.03, 0.06, 0.09, 0.12 and fires on the fourth frame, then restarts from 0.
  // Keeping the excess of 0.02 would bring the second volley forward to frame 7.
  EXPECT_EQ(volley_frames, (std::vector<int>{4, 8, 12}));
  EXPECT_EQ(CountNamed("Bullet(Clone)"), 3);
  // The craft has not moved since its arrival, so its present position still serves to check a
  // bullet launched earlier.
  const Vec3 shot = world.Find("Bullet(Clone)")->position();
  EXPECT_EQ(shot.x, 0.0f);
  EXPECT_NEAR(shot.y, pc->position().y + 0.5f, 1e-5f) << "at the launch point";
}

TEST_F(PlayerControllerTest, TwoGunPointsFireTwoShotsWithOneSound) {
  AddTemplate(R"({"name": "Twin", "tag": "Player",
    "components": {"PlayerController": {"gatling_reload_time": 0.1, "bomb_reload_time": 100,
                                        "gatling_audio_clip": "gun"},
                   "AIUtility": {}, "AudioSource": {}},
    "children": [{"name": "L", "tag": "gatling", "components": {"AIUtility": {"projectile_prefab": "Bullet"}}},
                 {"name": "R", "tag": "gatling", "components": {"AIUtility": {"projectile_prefab": "Bullet"}}}]})");
  auto* pc = Instantiate(world, FindTemplate("Twin"), {0, 0})->GetComponent<PlayerController>();
  pc->Spawn();
  // The first frame is the arrival. The nine that follow hold two volleys, at the 4th and the 8th,
  // each with one shot per gun point but a single sound.
  Steps(10, 0.03f);
  EXPECT_EQ(CountSounds("gun"), 2);
  EXPECT_EQ(CountNamed("Bullet(Clone)"), 4);
}

TEST_F(PlayerControllerTest, NothingFiresDuringTheEntryFlight) {
  PlayerController* pc = SpawnAt({0, -12});
  pc->gatling_reload_time = 0.001f;
  pc->bomb_reload_time = 0.001f;
  // From -12 this covers all the frames before the one that switches state.
  Steps(18);
  EXPECT_EQ(CountNamed("Bullet(Clone)"), 0);
  EXPECT_EQ(CountNamed("Bomb(Clone)"), 0);
  // The timer does not even count during the entry, so no shot is saved up for the arrival.
  EXPECT_EQ(pc->gatling_timer, 0.0f);
  Step();  // arrival frame
  Step();
  EXPECT_EQ(CountNamed("Bullet(Clone)"), 1);
}

TEST_F(PlayerControllerTest, BombDropLeavesAMarkerAtTheReticuleAndLaunchesFromTheCraft) {
  PlayerController* pc = SpawnAt({1, -6});
  pc->bomb_reload_time = 0.04f;
  Steps(5);  // arrival, then 4 frames: 0.05 > 0.04 at the 3rd
  ASSERT_EQ(CountNamed("Bomb(Clone)"), 1);
  ASSERT_EQ(CountNamed("Marker(Clone)"), 1);
  EXPECT_EQ(CountSounds("bomb"), 1);
  const float y = pc->position().y;
  EXPECT_FLOAT_EQ(world.Find("Bomb(Clone)")->position().y, y);
  EXPECT_FLOAT_EQ(world.Find("Marker(Clone)")->position().y, y + 10.0f);
  // Keeps a second bomb from leaving a new marker while the first one runs out. The 60 frames
  // below last 1 s, longer than its 0.85 s.
  pc->bomb_reload_time = 100.0f;
  Steps(60);  // the marker lives 0.85 s
  EXPECT_EQ(CountNamed("Marker(Clone)"), 0);
}

TEST_F(PlayerControllerTest, LaunchPointsShootForTheCraftsOwner) {
  PlayerController* pc = SpawnAt({0, -6});
  // The owner is set only after Spawn, and a single frame is enough for every launch point to
  // carry it.
  pc->owner = Owner::p2;
  Step();
  ASSERT_EQ(pc->ai_utils.size(), 3u);
  EXPECT_EQ(&pc->ai_utils[0]->game_object(), &pc->game_object()) << "the craft's own toolkit first";
  for (const auto& u : pc->ai_utils) EXPECT_EQ(u->owner, Owner::p2);
  EXPECT_FLOAT_EQ(pc->the_reticule->position().y, pc->position().y + 10.0f);
}

TEST_F(PlayerControllerTest, PauseStopsEverythingIncludingTheLKey) {
  PlayerController* pc = SpawnAt({0, -12});
  // A scale other than 1 makes the effect of the L key visible, and also shows that opening the
  // menu leaves the scale alone.
  world.set_time_scale(0.5f);
  menu->Toggle();
  world.input().Press(Key::UpArrow);
  Step({Key::L});
  Steps(10);
  EXPECT_EQ(pc->position(), Vec3(0, -12, 0));
  EXPECT_EQ(pc->player_state, State::spawning);
  EXPECT_EQ(world.time_scale(), 0.5f);
  menu->Toggle();
  Step({Key::L});
  EXPECT_EQ(world.time_scale(), 1.0f);
  // Exactly one full entry step of 0.3: the step did not shrink during the pause, and the Up key,
  // still held, adds nothing during the entry.
  EXPECT_FLOAT_EQ(pc->position().y, -11.7f);
}

TEST_F(PlayerControllerTest, PadStepsWorkInAnyStateAndLogTheirDirection) {
  PlayerController* pc = SpawnAt({0, -12});
  menu->Toggle();
  Step();
  pc->HandleMovementPad("Left");
  pc->HandleMovementPad("Up");
  pc->HandleMovementPad("left");  // case-sensitive: no step
  EXPECT_EQ(pc->position(), Vec3(-0.5f, -11.5f, 0));
  // Every call logs its argument behind "PC:", even one that matches no direction. Only the left
  // step adds a second line.
  EXPECT_EQ(Log::Lines(), (std::vector<std::string>{"PC:Left", "Left", "PC:Up", "PC:left"}));
}

TEST_F(PlayerControllerTest, TouchingALifePickupPlaysTheClipOnlyThroughAnEnabledHitArea) {
  PlayerController* pc = SpawnAt({0, -6});
  GameObject* pickup = world.CreateObject("Pickup");
  pickup->set_position({0, -5.7f});
  pickup->AddComponent<BoxArea>();
  pickup->AddComponent<LifePickUp>();
  // Six frames last 0.1 s and hold five fixed steps, so the missing sound is not for want of
  // physics steps. The arrival rise of 0.3 puts the craft right on the pickup.
  Steps(6);
  EXPECT_EQ(CountSounds("life"), 0) << "the hit area is off while invincible";
  // From 0 the next frame takes the timer below zero, which turns the hit area on while it already
  // overlaps the pickup.
  pc->invincibility_timer = 0.0f;
  Steps(6);
  ASSERT_EQ(pc->player_state, State::in_game);
  EXPECT_EQ(CountSounds("life"), 1);
  EXPECT_EQ(std::count(Log::Lines().begin(), Log::Lines().end(), "CHECK!"), 1);
}

TEST_F(PlayerControllerTest, ExplosionIsLeftWhereTheCraftIs) {
  PlayerController* pc = SpawnAt({2, -6});
  pc->MakeExplodingAnimation();
  // No frame has run since the call, so the explosion must exist as soon as it returns.
  ASSERT_NE(world.Find("Boom(Clone)"), nullptr);
  EXPECT_EQ(world.Find("Boom(Clone)")->position(), Vec3(2, -6, 0));
}

TEST_F(PlayerControllerTest, CraftWithoutSpawnStaysInert) {
  // Spawn is left out on purpose: neither the entry flight nor the held key may move the craft.
  auto* pc = Instantiate(world, FindTemplate("Player1"), {0, -12})->GetComponent<PlayerController>();
  world.input().Press(Key::UpArrow);
  Steps(5);
  EXPECT_EQ(pc->player_state, State::undefined);
  EXPECT_EQ(pc->position(), Vec3(0, -12, 0));
}

}  // namespace
}  // namespace kestrin
