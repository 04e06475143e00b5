// Game controllers in the input: where a stick or the d-pad steers (dead
// zone, eight directions), one menu step per push, and what an unplugged pad
// or a lost focus lets go of.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/input.h"

namespace kestrin {
namespace {

std::string Steering(const PadSteering& s) {
  std::string out;
  if (s.up) out += "U";
  if (s.down) out += "D";
  if (s.left) out += "L";
  if (s.right) out += "R";
  return out.empty() ? "-" : out;
}

TEST(InputPadTest, TheLeftStickSteersInEightDirectionsOutsideItsDeadZone) {
  struct Case {
    float x, y;
    const char* steers;
  } cases[] = {
      {0.0f, 0.0f, "-"},    {0.2f, 0.1f, "-"},  // resting a little off centre: inside the dead zone
      {0.0f, 0.24f, "-"},   {0.0f, 0.3f, "U"},  // just out of it
      {0.0f, -1.0f, "D"},   {-1.0f, 0.0f, "L"},
      {0.9f, 0.3f, "R"},     // 18 degrees off the axis: still straight right
      {0.7f, 0.7f, "UR"},    // a diagonal
      {-0.6f, -0.5f, "DL"},  // 40 degrees: a diagonal
      {0.35f, -0.94f, "D"},  // 20 degrees off straight down
  };
  for (const Case& c : cases) {
    Input input;
    input.PadAxisEvent(0, PadAxis::LeftX, c.x);
    input.PadAxisEvent(0, PadAxis::LeftY, c.y);
    EXPECT_EQ(Steering(input.PadSteer(0)), c.steers) << c.x << ", " << c.y;
  }
}

TEST(InputPadTest, TheDPadSteersAndAddsToTheStick) {
  Input input;
  input.PadButtonEvent(0, PadButton::DPadUp, true);
  EXPECT_EQ(Steering(input.PadSteer(0)), "U");
  input.PadAxisEvent(0, PadAxis::LeftX, 1.0f);
  EXPECT_EQ(Steering(input.PadSteer(0)), "UR");
  EXPECT_EQ(Steering(input.PadSteer(1)), "-") << "pad 1 steers nothing";
  EXPECT_EQ(Steering(input.PadSteer(kAnyPad)), "UR");
  input.PadAxisEvent(0, PadAxis::RightX, 1.0f);
  input.PadAxisEvent(0, PadAxis::RightTrigger, 1.0f);
  input.PadAxisEvent(0, PadAxis::LeftX, 0.0f);
  EXPECT_EQ(Steering(input.PadSteer(0)), "U") << "the right stick and the triggers do not steer";
}

TEST(InputPadTest, AStickPushIsOneMenuStepUntilItComesBack) {
  Input input;
  std::string steps;
  // Frame by frame: pushed up, held, back to the centre, up again, then down
  // through the dead zone without coming back past it.
  const float ys[] = {0.9f, 0.95f, 0.1f, 0.8f, -0.8f, -0.9f};
  for (float y : ys) {
    input.BeginFrame();
    input.PadAxisEvent(2, PadAxis::LeftY, y);
    steps += Steering(input.PadSteerDown(kAnyPad));
  }
  EXPECT_EQ(steps, "U--UD-");
  input.BeginFrame();
  input.PadButtonEvent(2, PadButton::DPadDown, true);
  EXPECT_EQ(Steering(input.PadSteerDown(2)), "-") << "already steering down with the stick";
}

TEST(InputPadTest, ButtonsGoDownOncePerPressOnTheirOwnPad) {
  Input input;
  input.BeginFrame();
  input.PadButtonEvent(1, PadButton::A, true);
  input.PadButtonEvent(1, PadButton::A, true);  // a repeat: still one press
  EXPECT_TRUE(input.GetPadButtonDown(1, PadButton::A));
  EXPECT_TRUE(input.GetPadButtonDown(kAnyPad, PadButton::A));
  EXPECT_FALSE(input.GetPadButtonDown(0, PadButton::A));
  input.BeginFrame();
  EXPECT_TRUE(input.GetPadButton(1, PadButton::A));
  EXPECT_FALSE(input.GetPadButtonDown(1, PadButton::A));
  // Numbers outside the pads are nobody's.
  input.PadButtonEvent(kMaxPads, PadButton::B, true);
  input.PadButtonEvent(-3, PadButton::B, true);
  EXPECT_FALSE(input.GetPadButton(kAnyPad, PadButton::B));
  EXPECT_FALSE(input.pad_connected(kMaxPads));
}

TEST(InputPadTest, AnUnpluggedPadOrALostFocusLetsGoOfEverything) {
  Input input;
  input.PadAdded(0);
  input.PadAdded(1);
  for (int pad : {0, 1}) {
    input.PadButtonEvent(pad, PadButton::DPadLeft, true);
    input.PadAxisEvent(pad, PadAxis::LeftY, 1.0f);
  }
  input.BeginFrame();
  input.PadRemoved(1);
  EXPECT_FALSE(input.pad_connected(1));
  EXPECT_TRUE(input.pad_connected(0));
  EXPECT_EQ(Steering(input.PadSteer(1)), "-");
  EXPECT_EQ(Steering(input.PadSteer(0)), "UL");

  input.BeginFrame();
  input.ReleaseAll();  // the window lost the focus
  EXPECT_EQ(Steering(input.PadSteer(0)), "-");
  EXPECT_FALSE(input.GetPadButton(0, PadButton::DPadLeft));
  EXPECT_TRUE(input.pad_connected(0)) << "still plugged in";
}

TEST(InputPadTest, NamesReadBack) {
  for (int b = 1; b < static_cast<int>(PadButton::Count); ++b) {
    const auto button = static_cast<PadButton>(b);
    EXPECT_EQ(PadButtonFromName(PadButtonName(button)), button);
  }
  for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) {
    const auto axis = static_cast<PadAxis>(a);
    EXPECT_EQ(PadAxisFromName(PadAxisName(axis)), axis);
  }
  EXPECT_EQ(PadButtonFromName("a"), std::nullopt) << "names are case-sensitive";
}

}  // namespace
}  // namespace kestrin
