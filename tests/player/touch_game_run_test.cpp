// The shipped game scene steered by scripted pointer input (--input), each
// of the three ways: dragging anywhere, the joystick bottom left and the
// direction buttons bottom right, which appear at the first touch and stay
// hidden in a game played with the mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class TouchGameRunTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch = kestrin::test_support::MakeScratch("kestrin_touch_run"); }
  void TearDown() override { fs::remove_all(scratch); }

  json Run(int frames, const std::string& input_script, const std::string& extra_args = "") {
    return kestrin::test_support::RunGameSceneProcess(scratch, frames, input_script, extra_args);
  }
  static const json* FindObject(const json& dump, const std::string& name) {
    for (const auto& o : dump["objects"]) {
      if (o["name"] == name) return &o;
    }
    return nullptr;
  }
  static float X(const json& o) { return o["position"][0].get<float>(); }
  static float Y(const json& o) { return o["position"][1].get<float>(); }

  fs::path scratch;
};

// The craft rises from y -6 to -5.7 in its first frame and then waits for
// the player; the scripts start once it is in play. Window pixels, top left
// origin: 50 pixels a world unit, the view's centre at (225, 400).

TEST_F(TouchGameRunTest, DraggingMovesTheCraftByTheFingersMovement) {
  const json dump = Run(80,
                        "30 touch-down 225 400\n"
                        "40 touch-move 200 350\n"
                        "50 touch-move 175 300   # 1 unit left, 2 up in all\n"
                        "60 touch-up 175 300\n");
  const json* craft = FindObject(dump, "Player1(Clone)");
  ASSERT_NE(craft, nullptr);
  EXPECT_NEAR(X(*craft), -1.0f, 1e-3f);
  EXPECT_NEAR(Y(*craft), -3.7f, 1e-3f);
  const json* joystick = FindObject(dump, "Joystick");
  ASSERT_NE(joystick, nullptr);
  EXPECT_TRUE((*joystick)["active"].get<bool>()) << "a touch shows the on-screen controls";
}

TEST_F(TouchGameRunTest, TheJoystickBottomLeftSteersTheCraft) {
  // The first tap shows the controls; the knob is then held 30 pixels left
  // of the ring's centre (88, 660) for 30 frames.
  const json dump = Run(90,
                        "20 touch-down 225 200\n21 touch-up 225 200\n"
                        "40 touch-down 88 660\n41 touch-move 58 660\n"
                        "71 touch-up 58 660\n");
  const json* craft = FindObject(dump, "Player1(Clone)");
  ASSERT_NE(craft, nullptr);
  const float speed = (*craft)["components"]["PlayerMoveController"]["speed"].get<float>();
  EXPECT_NEAR(X(*craft), -30 * speed / 60.0f, 0.02f);
  EXPECT_NEAR(Y(*craft), -5.7f, 1e-3f) << "the knob on the centre line: no vertical move";
  const json& stick = (*FindObject(dump, "Joystick"))["components"]["Joystick"];
  EXPECT_FALSE(stick["_isTouching"].get<bool>());
}

TEST_F(TouchGameRunTest, TheJoystickHeldStraightDownStopsTheCraftOnScreen) {
  // A tap shows the controls; the knob is then held 70 pixels below the
  // ring's centre for the rest of the run (seed 2): the craft stops at the
  // bottom line the keys stop at, straight below where it was.
  const json dump = Run(400,
                        "100 touch-down 225 300\n101 touch-up 225 300\n"
                        "120 touch-down 88 660\n125 touch-move 88 730\n",
                        "--seed 2");
  const json* craft = FindObject(dump, "Player1(Clone)");
  ASSERT_NE(craft, nullptr);
  EXPECT_NEAR(Y(*craft), -7.5f, 1e-3f);
  EXPECT_NEAR(X(*craft), 0.0f, 1e-3f);
}

TEST_F(TouchGameRunTest, TheFirstTouchActsOnWhatItLandsOn) {
  // No tap first: the touch that shows the controls is already on the
  // knob's spot (held 30 pixels left for 30 frames), on the right button
  // (held 20 frames), or on the open play area (a drag of 1 unit left).
  struct Case {
    const char* name;
    const char* script;
    float x;  // in world units; 0 for the joystick, which depends on speed
  } cases[] = {
      {"joystick", "40 touch-down 88 660\n41 touch-move 58 660\n71 touch-up 58 660\n", 0.0f},
      // the buttons, new in that frame, take their first step in the next
      {"button", "40 touch-down 415 660\n60 touch-up 415 660\n", 19 * 0.12f},
      {"drag", "40 touch-down 225 300\n41 touch-move 175 300\n71 touch-up 175 300\n", -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json dump = Run(90, c.script);
    const json* craft = FindObject(dump, "Player1(Clone)");
    ASSERT_NE(craft, nullptr);
    const float speed = (*craft)["components"]["PlayerMoveController"]["speed"].get<float>();
    const float want = std::string(c.name) == "joystick" ? -30 * speed / 60.0f : c.x;
    EXPECT_NEAR(X(*craft), want, 0.02f);
    EXPECT_NEAR(Y(*craft), -5.7f, 1e-3f);
  }
}

TEST_F(TouchGameRunTest, TheDirectionButtonsBottomRightStepTheCraft) {
  // The right button sits at (415, 660), the up button at (358, 603).
  const json dump = Run(100,
                        "20 touch-down 225 200\n21 touch-up 225 200\n"
                        "40 touch-down 415 660\n60 touch-up 415 660\n"
                        "70 touch-down 358 603\n80 touch-up 358 603\n");
  const json* craft = FindObject(dump, "Player1(Clone)");
  ASSERT_NE(craft, nullptr);
  const float step = (*craft)["components"]["PlayerController"]["move_speed_scaler"].get<float>();
  EXPECT_NEAR(X(*craft), 20 * step, 1e-3f);
  EXPECT_NEAR(Y(*craft), -5.7f + 10 * step, 1e-3f);
}

TEST_F(TouchGameRunTest, WithTheMouseOnlyTheControlsStayHiddenAndDraggingStillWorks) {
  const json dump = Run(60,
                        "20 pointer-down 50 660   # where the joystick would be\n"
                        "30 pointer-move 100 660\n40 pointer-up 100 660\n");
  const json* craft = FindObject(dump, "Player1(Clone)");
  ASSERT_NE(craft, nullptr);
  EXPECT_NEAR(X(*craft), 1.0f, 1e-3f);
  for (const char* hidden : {"Joystick", "DirectionPad"}) {
    const json* o = FindObject(dump, hidden);
    ASSERT_NE(o, nullptr) << hidden;
    EXPECT_FALSE((*o)["active"].get<bool>()) << hidden;
  }
}

}  // namespace
