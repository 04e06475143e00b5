// The SDL backend's touch input: every finger down is a pointer of its own,
// numbered so that a lone finger is always pointer 0. Runs on SDL's dummy
// video driver (set by the test script); skipped where no window opens.
#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/input.h"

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
      const char* phase = e.phase == PointerPhase::down ? "down" : e.phase == PointerPhase::move ? "move" : "up";
      seen.push_back(std::string(phase) + " " + std::to_string(e.pointer) + (e.position.x < 225 ? " left" : " right"));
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

}  // namespace
}  // namespace kestrin
