// The touch controls: the joystick (digital past its dead zone, release,
// respawn), the direction buttons (a keyboard step per frame, their log
// lines, the current craft), dragging (the pointer's movement, the lines,
// the finger held through a death), the same on-screen lines for every
// control, and the controls that appear at the first touch only.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_scene_fixture.h"
#include "platform/core/log.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "player/joystick.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "player/player_move_controller.h"
#include "player/player_mover.h"
#include "player/touch_controls.h"

namespace kestrin {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kSpeed = 6.0f;
const Vec2 kRingCentre{100.0f, 100.0f};

class TouchControlsTest : public testing::GameSceneTest {
 protected:
  void SetUp() override { AddCraftTemplates(); }

  // A craft of the first player as the game controller makes it, with the
  // joystick's mover; `spawned` starts its entry flight.
  PlayerController* MakeCraft(Vec3 at, bool spawned = false) {
    GameObject* o = Instantiate(world, FindTemplate("Player1"), at);
    EXPECT_EQ(o->name(), "Player1(Clone)");
    o->AddComponent<PlayerMoveController>()->speed = kSpeed;
    auto* pc = o->GetComponent<PlayerController>();
    if (spawned) pc->Spawn();
    return pc;
  }
  // The ring, 150 wide around kRingCentre, and its 50-wide knob.
  Joystick* MakeJoystick() {
    GameObject* ring = world.CreateObject("Joystick");
    auto* rect = ring->AddComponent<UiRect>();
    rect->anchor_min = rect->anchor_max = {0.0f, 0.0f};
    rect->anchored_position = kRingCentre;
    rect->size = {150.0f, 150.0f};
    GameObject* knob = world.CreateObject("Knob", ring);
    knob->AddComponent<UiRect>()->size = {50.0f, 50.0f};
    return ring->AddComponent<Joystick>();
  }
  void Pointer(PointerPhase phase, Vec2 at, bool touch = true) { world.input().Pointer(phase, at, touch); }
  // One frame with these pointer events at its start.
  void StepWith(std::initializer_list<PointerEvent> events) {
    world.input().BeginFrame();
    for (const PointerEvent& e : events) world.input().Pointer(e.phase, e.position, e.touch, e.pointer);
    world.Frame(kFrameTime);
  }
  int CountLog(const std::string& line) const {
    return static_cast<int>(std::count(Log::Lines().begin(), Log::Lines().end(), line));
  }
};

TEST_F(TouchControlsTest, JoystickIsDigitalPastItsDeadZoneAndKeepsTheKnobInsideTheRing) {
  // maxLength 45: each axis counts past a quarter of it, 11.25.
  struct Case {
    Vec2 offset;     // pointer from the ring's centre
    Vec2 direction;  // expected movement, in steps of speed x frame time
    Vec2 knob;       // expected knob position
  } cases[] = {
      {{-12.0f, 0.1f}, {-1, 0}, {-12.0f, 0.1f}},      // past the dead zone: full speed on that axis only
      {{-12.0f, -11.0f}, {-1, 0}, {-12.0f, -11.0f}},  // y just inside its dead zone
      {{-12.0f, 12.0f}, {-1, 1}, {-12.0f, 12.0f}},    // both past it: a diagonal
      {{-3.0f, 0.1f}, {0, 0}, {-3.0f, 0.1f}},         // inside on both axes: no movement
      {{0.0f, -20.0f}, {0, -1}, {0.0f, -20.0f}},     {{0.0f, 0.0f}, {0, 0}, {0.0f, 0.0f}},
      {{80.0f, 60.0f}, {1, 1}, {36.0f, 27.0f}},  // 100 away, held 75 - 25 - 5 = 45 out
  };
  Joystick* stick = MakeJoystick();
  PlayerController* craft = MakeCraft({0, -2});
  Step();
  ASSERT_EQ(stick->PC.get(), craft->GetComponent<PlayerMoveController>());
  EXPECT_FLOAT_EQ(stick->maxLength, 45.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y);
    craft->set_position({0, -2, 0});
    const Vec2 at = kRingCentre + c.offset;
    // Pressed in the middle and moved there: the knob follows the drag,
    // also beyond the ring.
    StepWith({{PointerPhase::down, kRingCentre, true}, {PointerPhase::move, at, true}});
    const Vec3 p = craft->position();
    const float step = kSpeed * kFrameTime;
    EXPECT_NEAR(p.x, c.direction.x * step, 1e-5f);
    EXPECT_NEAR(p.y, -2.0f + c.direction.y * step, 1e-5f);
    EXPECT_NEAR(stick->point.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(stick->point.y, c.knob.y, 1e-3f);
    EXPECT_EQ(stick->handle->anchored_position, stick->point);
    StepWith({{PointerPhase::up, at, true}});
  }
}

TEST_F(TouchControlsTest, JoystickReleaseStopsTheCraftAtOnce) {
  Joystick* stick = MakeJoystick();
  PlayerController* craft = MakeCraft({0, 0}, /*spawned=*/true);
  Step();
  StepWith({{PointerPhase::down, kRingCentre + Vec2{30, 30}, true}});
  Steps(10);
  EXPECT_TRUE(stick->_isTouching);
  StepWith({{PointerPhase::up, kRingCentre + Vec2{30, 30}, true}});
  const Vec3 released = craft->position();
  EXPECT_GT(released.x, 0.5f);
  Steps(5);
  EXPECT_EQ(craft->position(), released);
  EXPECT_FALSE(stick->_isTouching);
  EXPECT_EQ(stick->point, (Vec2{0, 0}));
  EXPECT_EQ(stick->handle->anchored_position, (Vec2{0, 0})) << "the knob back in the centre";
}

// Every control stops the craft at the lines the keys stop at: the view is
// x [-4.5, 4.5], y [-8, 8] with a margin of 0.5, and the keys may overshoot
// a line by one step (0.12, to 4.08 from x 0). The craft (0.6 wide) stays
// wholly on screen whatever steers it.
TEST_F(TouchControlsTest, EveryControlKeepsTheCraftInsideTheSameLines) {
  enum class Control { keys, buttons, joystick, drag };
  struct Way {
    const char* name;
    Key key;
    Vec2 unit;
  } ways[] = {{"Right", Key::RightArrow, {1, 0}},
              {"Left", Key::LeftArrow, {-1, 0}},
              {"Up", Key::UpArrow, {0, 1}},
              {"Down", Key::DownArrow, {0, -1}}};
  GameObject* area = world.CreateObject("DragArea");
  auto* rect = area->AddComponent<UiRect>();
  rect->anchor_min = {0, 0};
  rect->anchor_max = {1, 1};
  rect->size = {0, 0};
  area->AddComponent<PlayerManager>();
  MakeJoystick();  // over the drag area, bottom left
  auto* pad = world.CreateObject("Pad")->AddComponent<PlayerMover>();
  PlayerController* craft = MakeCraft({0, 0}, /*spawned=*/true);
  Steps(2);  // in its invincibility: the keys steer it
  const Vec2 drag_from{225.0f, 550.0f};
  for (Control control : {Control::keys, Control::buttons, Control::joystick, Control::drag}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(control) << " " << way.name);
      craft->set_position({0, 0, 0});
      switch (control) {
        case Control::keys:
          world.input().Press(way.key);
          break;
        case Control::buttons:
          pad->PushDownButton(way.name);
          break;
        case Control::joystick:
          StepWith({{PointerPhase::down, kRingCentre + way.unit * 40.0f, true}});
          break;
        case Control::drag:
          StepWith({{PointerPhase::down, drag_from, true}});
          break;
      }
      for (int frame = 1; frame <= 150; ++frame) {
        if (control == Control::drag) {
          StepWith({{PointerPhase::move, drag_from + way.unit * (10.0f * static_cast<float>(frame)), true}});
        } else {
          Step();
        }
      }
      const Vec3 p = craft->position();
      const float along = way.unit.x != 0.0f ? p.x * way.unit.x : p.y * way.unit.y;
      const float across = way.unit.x != 0.0f ? p.y : p.x;
      const float line = way.unit.x != 0.0f ? 4.0f : 7.5f;
      EXPECT_GE(along, line - 1e-4f) << "it went all the way";
      EXPECT_LE(along, line + craft->move_speed_scaler + 1e-4f) << "and stopped at the line";
      EXPECT_NEAR(across, 0.0f, 1e-4f) << "a straight push moves along one axis only";
      switch (control) {
        case Control::keys:
          world.input().Release(way.key);
          Step();
          break;
        case Control::buttons:
          pad->PushUpButton();
          Step();
          break;
        case Control::joystick:
          StepWith({{PointerPhase::up, kRingCentre + way.unit * 40.0f, true}});
          break;
        case Control::drag:
          StepWith({{PointerPhase::up, drag_from + way.unit * 1500.0f, true}});
          break;
      }
    }
  }
}

TEST_F(TouchControlsTest, JoystickNeverPushesACraftStillFlyingInFurtherOut) {
  Joystick* stick = MakeJoystick();
  PlayerController* craft = MakeCraft({0, -12}, /*spawned=*/true);
  Step();
  ASSERT_TRUE(stick->PC);
  const float before = craft->position().y;
  StepWith({{PointerPhase::down, kRingCentre + Vec2{0, -40}, true}});
  EXPECT_GE(craft->position().y, before) << "held down: the entry flight still rises, no lower";
  EXPECT_LT(craft->position().y, -7.5f) << "and the craft is not pulled into view at once";
  StepWith({{PointerPhase::move, kRingCentre + Vec2{0, 40}, true}});
  EXPECT_GT(craft->position().y, before + PlayerController::kEntryStep) << "held up: it may rise faster";
}

TEST_F(TouchControlsTest, JoystickFollowsOnlyTheFingerThatHoldsIt) {
  Joystick* stick = MakeJoystick();
  MakeCraft({0, -2});
  Step();
  StepWith({{PointerPhase::down, kRingCentre + Vec2{-30, 0}, true, 0}});
  // A second finger on the ring neither takes the knob nor lets it go.
  StepWith({{PointerPhase::down, kRingCentre + Vec2{0, 30}, true, 1}});
  StepWith(
      {{PointerPhase::move, kRingCentre + Vec2{30, 30}, true, 1}, {PointerPhase::up, kRingCentre, true, 1}});
  EXPECT_TRUE(stick->_isTouching);
  EXPECT_EQ(stick->point, (Vec2{-30, 0}));
  StepWith({{PointerPhase::up, kRingCentre + Vec2{-30, 0}, true, 0}});
  EXPECT_FALSE(stick->_isTouching);
}

TEST_F(TouchControlsTest, JoystickTakesUpTheNextCraftAfterARespawn) {
  Joystick* stick = MakeJoystick();
  PlayerController* first = MakeCraft({0, -2});
  Step();
  StepWith({{PointerPhase::down, kRingCentre + Vec2{30, 0}, true}});
  world.Destroy(&first->game_object());
  Steps(10);  // the respawn delay: nothing to move
  EXPECT_FALSE(stick->PC);

  PlayerController* second = MakeCraft({0, -6});
  Step();  // its first fixed step picks it up...
  Step();  // ...and it moves from then on
  EXPECT_EQ(stick->PC.get(), second->GetComponent<PlayerMoveController>());
  EXPECT_GT(second->position().x, 0.0f);
}

TEST_F(TouchControlsTest, DirectionButtonTakesOneKeyboardStepPerFrameWithItsLogLine) {
  PlayerController* craft = MakeCraft({0, -2});
  auto* pad = world.CreateObject("Pad")->AddComponent<PlayerMover>();
  Step();
  ASSERT_EQ(pad->PC.get(), craft);
  Log::Clear();
  pad->PushDownButton("Left");
  Steps(3);
  EXPECT_FLOAT_EQ(craft->position().x, -3 * craft->move_speed_scaler);
  EXPECT_EQ(CountLog("PC:Left"), 3);
  EXPECT_EQ(CountLog("Left"), 3);

  pad->PushUpButton();
  Steps(3);
  EXPECT_FLOAT_EQ(craft->position().x, -3 * craft->move_speed_scaler) << "released: no more steps";

  pad->PushDownButton("up");  // directions are case-sensitive
  Steps(2);
  EXPECT_FLOAT_EQ(craft->position().y, -2.0f);
  EXPECT_EQ(CountLog("PC:up"), 2);
}

TEST_F(TouchControlsTest, DirectionButtonsFollowTheFirstPlayersCurrentCraft) {
  PlayerController* first = MakeCraft({0, -2});
  auto* pad = world.CreateObject("Pad")->AddComponent<PlayerMover>();
  Step();
  world.Destroy(&first->game_object());
  pad->PushDownButton("Right");
  Steps(3);  // nothing to steer, nothing breaks
  PlayerController* second = MakeCraft({1, -2});
  Step();
  EXPECT_EQ(pad->PC.get(), second);
  EXPECT_FLOAT_EQ(second->position().x, 1.0f + second->move_speed_scaler);
}

TEST_F(TouchControlsTest, DirectionButtonsNeverSteerTheSecondPlayersCraft) {
  AddTemplate(R"({"name": "Player2", "tag": "Player", "components": {
      "PlayerController": {"owner": "p2", "move_speed_scaler": 0.5}, "AIUtility": {}}})");
  // Only the second player's craft is in play when the buttons start.
  PlayerController* other =
      Instantiate(world, FindTemplate("Player2"), {-1, -2})->GetComponent<PlayerController>();
  auto* pad = world.CreateObject("Pad")->AddComponent<PlayerMover>();
  Step();
  pad->PushDownButton("Up");
  Steps(2);
  EXPECT_FLOAT_EQ(other->position().y, -2.0f);
  PlayerController* first = MakeCraft({1, -2});
  Step();
  EXPECT_FLOAT_EQ(first->position().y, -2.0f + first->move_speed_scaler);
  EXPECT_FLOAT_EQ(other->position().y, -2.0f);
}

class DragTest : public TouchControlsTest {
 protected:
  void SetUp() override {
    TouchControlsTest::SetUp();
    GameObject* area = world.CreateObject("DragArea");
    auto* rect = area->AddComponent<UiRect>();
    rect->anchor_min = {0, 0};
    rect->anchor_max = {1, 1};
    rect->size = {0, 0};
    manager = area->AddComponent<PlayerManager>();
  }
  // Screen pixels of a world point, at 50 pixels a unit.
  static Vec2 Screen(float x, float y) { return {225.0f + 50.0f * x, 400.0f + 50.0f * y}; }
  PlayerManager* manager = nullptr;
};

TEST_F(DragTest, DraggingMovesTheCraftByThePointersMovementWithinTheLines) {
  struct Case {
    Vec3 start;
    Vec2 drag;  // world units
    Vec3 end;
  } cases[] = {
      {{0, -5, 0}, {-1, 0}, {-1, -5, 0}},       // 1 unit left, wherever the finger is
      {{-3.5f, 0, 0}, {-1, 0}, {-4, 0, 0}},     // stops at x -4, the keys' line
      {{-4.5f, 0, 0}, {-1, 1}, {-4.5f, 1, 0}},  // beyond it: never further out
      {{-4.5f, 0, 0}, {1, 0}, {-3.5f, 0, 0}},   // but back in
      {{2, 7, 0}, {1, 2}, {3, 7.5f, 0}},        // and at y 7.5
  };
  PlayerController* craft = MakeCraft({0, 0});
  Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start.x << " by " << c.drag.x);
    craft->set_position(c.start);
    Log::Clear();
    StepWith({{PointerPhase::down, Screen(0, -3), false}});
    EXPECT_EQ(Log::Lines(), std::vector<std::string>{"mouse Down : (0, -3, 0)"});
    StepWith({{PointerPhase::move, Screen(c.drag.x / 2, -3 + c.drag.y / 2), false}});
    StepWith({{PointerPhase::move, Screen(c.drag.x, -3 + c.drag.y), false}});
    Step();  // the pointer stays: no more movement
    EXPECT_NEAR(craft->position().x, c.end.x, 1e-4f);
    EXPECT_NEAR(craft->position().y, c.end.y, 1e-4f);
    StepWith({{PointerPhase::up, Screen(c.drag.x, -3 + c.drag.y), false}});
  }
  // The finger goes on past the line and comes back: the craft follows the
  // way back at once.
  craft->set_position({3.5f, 0, 0});
  StepWith({{PointerPhase::down, Screen(0, 0), false}});
  StepWith({{PointerPhase::move, Screen(2, 0), false}});
  StepWith({{PointerPhase::move, Screen(1, 0), false}});
  EXPECT_NEAR(craft->position().x, 3.0f, 1e-4f);
  // A move and the release in the same frame still count.
  StepWith({{PointerPhase::move, Screen(0.5f, 0), false}, {PointerPhase::up, Screen(0.5f, 0), false}});
  EXPECT_NEAR(craft->position().x, 2.5f, 1e-4f);
}

TEST_F(DragTest, AnObjectThatIsNoCraftKeepsTheWiderClamps) {
  GameObject* marker = world.CreateObject("Marker");
  marker->set_position({4.5f, 7.5f, 0});
  manager->_dragon = marker;
  Step();
  StepWith({{PointerPhase::down, Screen(0, 0), true}});
  StepWith({{PointerPhase::move, Screen(2, 2), true}, {PointerPhase::up, Screen(2, 2), true}});
  EXPECT_NEAR(marker->position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(marker->position().y, 8.0f, 1e-4f);
}

TEST_F(DragTest, AFingerHeldThroughADeathSteersTheNextCraft) {
  PlayerController* first = MakeCraft({0, -2});
  Step();
  StepWith({{PointerPhase::down, Screen(0, 0), true}});
  StepWith({{PointerPhase::move, Screen(1, 0), true}});
  EXPECT_NEAR(first->position().x, 1.0f, 1e-4f);
  world.Destroy(&first->game_object());
  StepWith({{PointerPhase::move, Screen(1.5f, 0), true}});  // between lives: nothing moves
  Steps(5);
  PlayerController* second = MakeCraft({0, -6});
  Step();
  StepWith({{PointerPhase::move, Screen(0.5f, 0), true}});  // still the same finger
  EXPECT_NEAR(second->position().x, -1.0f, 1e-4f) << "the new craft follows the finger from where it was";
  StepWith({{PointerPhase::up, Screen(0.5f, 0), true}});
}

TEST_F(DragTest, DragMovesTheNamedObjectOrTheNewCraftAfterADeath) {
  GameObject* marker = world.CreateObject("Marker");
  manager->_dragon = marker;
  Step();
  StepWith({{PointerPhase::down, Screen(0, 0), true}});
  StepWith({{PointerPhase::move, Screen(0, 1), true}, {PointerPhase::up, Screen(0, 1), true}});
  EXPECT_NEAR(marker->position().y, 1.0f, 1e-4f);

  manager->_dragon = nullptr;
  PlayerController* craft = MakeCraft({0, -6});
  Step();
  StepWith({{PointerPhase::down, Screen(0, 0), true}});
  StepWith({{PointerPhase::move, Screen(1, 0), true}, {PointerPhase::up, Screen(1, 0), true}});
  EXPECT_NEAR(craft->position().x, 1.0f, 1e-4f) << "the first player's craft by default";
}

TEST_F(TouchControlsTest, ControlsAppearAtTheFirstTouchOnly) {
  GameObject* joystick = world.CreateObject("Joystick");
  joystick->SetActive(false);
  auto* shower = world.CreateObject("TouchControls")->AddComponent<TouchControls>();
  shower->controls.emplace_back(joystick);
  Step();
  StepWith({{PointerPhase::down, {100, 100}, false}});
  StepWith({{PointerPhase::move, {120, 100}, false}, {PointerPhase::up, {120, 100}, false}});
  EXPECT_FALSE(joystick->active_self()) << "the mouse is not a touch";
  StepWith({{PointerPhase::down, {100, 100}, true}});
  EXPECT_TRUE(joystick->active_self());
  EXPECT_TRUE(shower->shown);
}

TEST_F(DragTest, TheTouchThatShowsTheControlsTakesTheKnobItLandsOn) {
  Joystick* stick = MakeJoystick();
  GameObject* ring = &stick->game_object();
  ring->SetActive(false);
  auto* shower = world.CreateObject("TouchControls")->AddComponent<TouchControls>();
  shower->controls.emplace_back(ring);
  PlayerController* craft = MakeCraft({0, -2});
  Step();
  StepWith({{PointerPhase::down, kRingCentre + Vec2{-30, 0}, true}});
  ASSERT_TRUE(ring->active_self());
  EXPECT_TRUE(stick->_isTouching) << "the first touch holds the knob";
  StepWith({{PointerPhase::move, kRingCentre + Vec2{-40, 0}, true}});
  EXPECT_LT(craft->position().x, -0.1f);
  EXPECT_NEAR(craft->position().y, -2.0f, 1e-5f) << "and the drag area below it moves nothing";
  const float x = craft->position().x;
  StepWith({{PointerPhase::up, kRingCentre + Vec2{-40, 0}, true}});
  EXPECT_FALSE(stick->_isTouching);
  Step();
  EXPECT_EQ(craft->position().x, x);
  // Elsewhere the touch drags, as every later one does.
  StepWith({{PointerPhase::down, Screen(0, 2), true}});
  StepWith({{PointerPhase::move, Screen(1, 2), true}, {PointerPhase::up, Screen(1, 2), true}});
  EXPECT_NEAR(craft->position().x, x + 1.0f, 1e-4f);
}

TEST_F(TouchControlsTest, TheTouchControlsSettingShowsThemAlwaysNeverOrAtTheFirstTouch) {
  GameObject* joystick = world.CreateObject("Joystick");
  joystick->SetActive(false);
  auto* shower = world.CreateObject("TouchControls")->AddComponent<TouchControls>();
  shower->controls.emplace_back(joystick);
  world.store().SetInt("touch_controls", 2);  // never
  StepWith({{PointerPhase::down, {100, 100}, true}});
  EXPECT_FALSE(joystick->active_self()) << "never: not even at a touch";
  world.store().SetInt("touch_controls", 1);  // always
  Step();
  EXPECT_TRUE(joystick->active_self()) << "always: without a touch";
  world.store().SetInt("touch_controls", 2);
  Step();
  EXPECT_FALSE(joystick->active_self()) << "switched to never while shown: hidden again";
  world.store().SetInt("touch_controls", 0);  // auto
  Step();
  EXPECT_FALSE(joystick->active_self());
  StepWith({{PointerPhase::down, {100, 100}, true}});
  EXPECT_TRUE(joystick->active_self()) << "auto: at the first touch";
}

}  // namespace
}  // namespace kestrin
