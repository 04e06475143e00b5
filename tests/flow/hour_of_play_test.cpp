// An hour of game time in the shipped game scene, headless and in-process,
// with the developer invincibility on: the number of live objects stays
// within what a busy screen holds, because everything that leaves the play
// area is removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "flow/game_controller.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

using test_support::MakeScratch;
using test_support::ShippedContent;
using test_support::StartGameScene;

constexpr int kFramesPerHour = 60 * 60 * 60;
// A busy screen: the scene's own objects, a few enemy groups with their
// shots, the craft's shots and bombs, explosions and map pieces.
constexpr std::size_t kBusyScreen = 300;

TEST(HourOfPlayTest, ObjectCountStaysBoundedForAnHourOfGameTime) {
  const auto scratch = MakeScratch("kestrin_hour");
  ShippedContent shipped;
  ASSERT_EQ(shipped.errors, std::vector<std::string>{});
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
  for (int i = 602; i < kFramesPerHour; ++i) {
    frame({});
    most = std::max(most, world->objects().size());
  }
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
