// The SDL backend's touch and game controller input: every finger down is a
// pointer of its own, numbered so that a lone finger is always pointer 0;
// every pad plugged in takes the lowest free pad number. Runs on SDL's dummy
// video driver (set by the test script), with SDL's virtual joysticks for
// pads; skipped where no window opens.
#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/log.h"

namespace kestrin {
namespace {

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

TEST(SdlBackendTest, EachFingerIsAPointerOfItsOwn) {
  std::string reason;
  std::unique_ptr<SdlBackend> backend = SdlBackend::Open(reason);
  if (!backend) GTEST_SKIP() << reason;
  Input input;
  auto pump = [&] {
    input.BeginFrame();
    backend->PumpEvents(input);
    std::vector<std::string> seen;
    for (const PointerEvent& e : input.pointer_events()) {
      const char* phase = e.phase == PointerPhase::down   ? "down"
                          : e.phase == PointerPhase::move ? "move"
                                                          : "up";
      seen.push_back(std::string(phase) + " " + std::to_string(e.pointer) +
                     (e.position.x < 225 ? " left" : " right"));
    }
    return seen;
  };
  pump();  // whatever the window reported on opening

  PushFinger(SDL_FINGERDOWN, 70, 0.2f, 0.5f);
  PushFinger(SDL_FINGERDOWN, 90, 0.8f, 0.5f);
  PushFinger(SDL_FINGERMOTION, 90, 0.7f, 0.5f);
  EXPECT_EQ(pump(), (std::vector<std::string>{"down 0 left", "down 1 right", "move 1 right"}));
  EXPECT_TRUE(input.pointer_held());

  // The first finger lifts; the next one down takes its number again.
  PushFinger(SDL_FINGERUP, 70, 0.2f, 0.5f);
  PushFinger(SDL_FINGERDOWN, 110, 0.1f, 0.5f);
  PushFinger(SDL_FINGERMOTION, 70, 0.3f, 0.5f);  // already up: ignored
  EXPECT_EQ(pump(), (std::vector<std::string>{"up 0 left", "down 0 left"}));

  PushFinger(SDL_FINGERUP, 90, 0.7f, 0.5f);
  PushFinger(SDL_FINGERUP, 110, 0.1f, 0.5f);
  EXPECT_EQ(pump(), (std::vector<std::string>{"up 1 right", "up 0 left"}));
  EXPECT_FALSE(input.pointer_held());
}

// A pad as SDL's game controller layer sees one: every standard button and
// axis, so SDL maps it by its own rules for virtual devices.
int AttachVirtualPad(const char* name) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  desc.button_mask = (1u << desc.nbuttons) - 1;
  desc.axis_mask = (1u << desc.naxes) - 1;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(SdlBackendTest, PadsAreMappedAndTakeTheLowestFreeNumberAsTheyComeAndGo) {
  // The dummy driver's window never has the focus, and SDL drops pad input
  // for windows without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  std::string reason;
  std::unique_ptr<SdlBackend> backend = SdlBackend::Open(reason);
  if (!backend) GTEST_SKIP() << reason;
  Log::SetEcho(false);
  Log::Clear();
  Input input;
  auto pump = [&] {
    input.BeginFrame();
    backend->PumpEvents(input);
  };
  pump();
  const int first = AttachVirtualPad("First Pad");
  ASSERT_GE(first, 0) << SDL_GetError();
  pump();
  ASSERT_TRUE(input.pad_connected(0));
  EXPECT_EQ(Log::Lines().back(), "Game controller connected: First Pad (player 1)");

  SDL_Joystick* first_stick = SDL_JoystickOpen(first);
  ASSERT_NE(first_stick, nullptr);
  SDL_JoystickSetVirtualButton(first_stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(first_stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away: up
  pump();
  EXPECT_TRUE(input.GetPadButtonDown(0, PadButton::A));
  EXPECT_FLOAT_EQ(input.GetPadAxis(0, PadAxis::LeftY), 1.0f) << "y up";
  EXPECT_TRUE(input.PadSteer(0).up);

  const int second = AttachVirtualPad("Second Pad");
  ASSERT_GE(second, 0) << SDL_GetError();
  pump();
  EXPECT_TRUE(input.pad_connected(1));
  EXPECT_EQ(Log::Lines().back(), "Game controller connected: Second Pad (player 2)");

  // The first pad goes: its player's craft stops, the second pad keeps its number.
  SDL_JoystickClose(first_stick);
  SDL_JoystickDetachVirtual(first);
  pump();
  EXPECT_FALSE(input.pad_connected(0));
  EXPECT_TRUE(input.pad_connected(1));
  EXPECT_FALSE(input.GetPadButton(0, PadButton::A));
  EXPECT_FALSE(input.PadSteer(0).any());
  EXPECT_EQ(Log::Lines().back(), "Game controller disconnected: First Pad (player 1)");

  // A pad plugged in now takes the free number 0 again.
  const int third = AttachVirtualPad("Third Pad");
  ASSERT_GE(third, 0) << SDL_GetError();
  pump();
  EXPECT_TRUE(input.pad_connected(0));
  EXPECT_EQ(Log::Lines().back(), "Game controller connected: Third Pad (player 1)");

  for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
    if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
  }
  pump();
  EXPECT_FALSE(input.pad_connected(kAnyPad));
  Log::Clear();
}

}  // namespace
}  // namespace kestrin
