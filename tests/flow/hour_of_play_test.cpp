// An hour of game time in the shipped game scene, headless and in-process,
// with the developer invincibility on: the number of live objects stays
// within what a busy screen holds, because everything that leaves the play
// area is removed; and the memory in use after the hour is what it was after
// ten minutes, so no list of the engine or the game grows with play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

#include "flow/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "support/shipped_game.h"

#if defined(__SANITIZE_ADDRESS__)
#define KESTRIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRIN_ASAN 1
#endif
#endif
#if defined(KESTRIN_ASAN)
// From the sanitizer's runtime (its header is not installed everywhere).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestrin {
namespace {

using test_support::MakeScratch;
using test_support::ShippedContent;
using test_support::StartGameScene;

constexpr int kFramesPerHour = 60 * 60 * 60;
// A busy screen: the scene's own objects, a few enemy groups with their
// shots, the craft's shots and bombs, explosions and map pieces.
constexpr std::size_t kBusyScreen = 300;
constexpr int kTenMinutes = 10 * 60 * 60;

// Bytes of heap in use now (not what the allocator holds from the system),
// or -1 where the allocator cannot say.
long long HeapInUse() {
#if defined(KESTRIN_ASAN)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
#else
  return -1;
#endif
}

TEST(HourOfPlayTest, ObjectCountStaysBoundedForAnHourOfGameTime) {
  const auto scratch = MakeScratch("kestrin_hour");
  ShippedContent shipped;
  ASSERT_EQ(shipped.errors, std::vector<std::string>{});
  // As the program runs: nothing keeps the log's lines or the sounds played.
  Log::SetKeep(false);
  AudioSource::SetKeep(false);
  auto world = StartGameScene(shipped.content, scratch / "store.txt");

  auto frame = [&](std::initializer_list<Key> tapped) {
    world->input().BeginFrame();
    for (Key k : tapped) world->input().Press(k);
    world->Frame(World::kDefaultFrameTime);
    for (Key k : tapped) world->input().Release(k);
  };
  // Once the first craft has arrived and its own invincibility is over, the
  // developer combination (left shift, then I) keeps it alive.
  for (int i = 0; i < 600; ++i) frame({});
  frame({Key::LeftShift});
  frame({Key::I});
  const auto* controller = world->FindObjectOfType<GameController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->invincibility);

  std::size_t most = 0;
  long long heap_at_ten_minutes = 0;
  for (int i = 602; i < kFramesPerHour; ++i) {
    frame({});
    most = std::max(most, world->objects().size());
    if (i == kTenMinutes) heap_at_ten_minutes = HeapInUse();
  }
  const long long heap_at_an_hour = HeapInUse();
  Log::SetKeep(true);
  // What may differ: a busier moment than any of the first ten minutes, or
  // a few more objects alive at the end. Everything kept per sound, per line
  // or per object ever made would be megabytes by now.
  constexpr long long kSlack = 256 * 1024;
  if (heap_at_an_hour >= 0) {
    EXPECT_LT(heap_at_an_hour - heap_at_ten_minutes, kSlack)
        << "heap in use: " << heap_at_ten_minutes << " bytes after 10 minutes, " << heap_at_an_hour
        << " after an hour";
  }
  EXPECT_TRUE(AudioSource::Events().empty());
  EXPECT_TRUE(Log::Lines().empty());
  ASSERT_NE(world->FindObjectOfType<GameController>(), nullptr) << "still in the game scene";
  EXPECT_FALSE(world->FindObjectOfType<GameController>()->is_game_over);
  std::map<std::string, int> by_name;
  for (const auto& o : world->objects()) ++by_name[o->name()];
  std::string census;
  for (const auto& [name, n] : by_name) census += name + " " + std::to_string(n) + "\n";
  EXPECT_LE(world->objects().size(), kBusyScreen) << census;
  EXPECT_LE(most, kBusyScreen) << "the most at any frame";
  std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace kestrin
