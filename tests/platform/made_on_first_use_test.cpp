// Pictures and clips are made on first use: what is made is the same
// whichever order, thread or moment makes it, a clip's length is known
// before it is rendered, and once made it stays where it is.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/background_maker.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

TEST(MadeOnFirstUseTest, ThreadsAskingAtOnceGetOneMakingAtOneAddress) {
  std::atomic<int> makings{0};
  AudioClip clip;
  clip.RenderOnFirstUse(50000, [&makings] {
    ++makings;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the others arrive while it makes
    return std::vector<std::int16_t>(50000, 7);
  });
  const AudioClip copy = clip;  // copies share what is made
  std::vector<const std::int16_t*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = (i % 2 ? copy : clip).samples().data(); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(makings.load(), 1);
  for (const std::int16_t* p : seen) EXPECT_EQ(p, clip.samples().data());
  EXPECT_EQ(clip.sample_count(), 50000u);
  EXPECT_EQ(clip.samples()[49999], 7);
}

// Every shipped picture and clip, made in three ways: all at once in name
// order, then by the background thread while this one asks for them in the
// reverse order. The same pixels and samples, at the addresses first seen.
TEST(MadeOnFirstUseTest, ShippedAssetsAreTheSameHoweverTheyAreMade) {
  test_support::ShippedContent at_once;
  ASSERT_TRUE(at_once.errors.empty()) << at_once.errors.front();
  test_support::ShippedContent late;
  ASSERT_TRUE(late.errors.empty()) << late.errors.front();
  ASSERT_GT(late.content.sprites().size(), 16u);
  ASSERT_GT(late.content.clips().size(), 3u);

  std::map<std::string, std::size_t> counts_at_load;
  for (const auto& [name, clip] : late.content.clips()) counts_at_load[name] = clip->sample_count();
  for (const auto& [name, sprite] : at_once.content.sprites()) sprite->pixels();
  for (const auto& [name, clip] : at_once.content.clips()) clip->samples();

  late.content.MakeAssetsInBackground();
  std::map<std::string, const void*> first_seen;
  for (auto it = late.content.clips().rbegin(); it != late.content.clips().rend(); ++it) {
    first_seen["clip " + it->first] = it->second->samples().data();
  }
  for (auto it = late.content.sprites().rbegin(); it != late.content.sprites().rend(); ++it) {
    first_seen["sprite " + it->first] = it->second->pixels().data();
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!late.content.background_maker()->done() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(late.content.background_maker()->done());

  for (const auto& [name, sprite] : late.content.sprites()) {
    SCOPED_TRACE(name);
    const Sprite& eager = *at_once.content.FindSprite(name);
    EXPECT_EQ(sprite->pixels().size(), static_cast<std::size_t>(sprite->width) * sprite->height);
    EXPECT_EQ(sprite->pixels(), eager.pixels());
    EXPECT_EQ(sprite->pixels().data(), first_seen["sprite " + name]);
  }
  for (const auto& [name, clip] : late.content.clips()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(clip->samples().size(), counts_at_load[name]);
    EXPECT_EQ(clip->samples(), at_once.content.FindClip(name)->samples());
    EXPECT_EQ(clip->samples().data(), first_seen["clip " + name]);
  }
}

// A maker stopped early (the game closed before it finished) leaves the
// rest to first use.
TEST(MadeOnFirstUseTest, AStoppedMakerLeavesTheRestToFirstUse) {
  std::vector<AudioClip> clips(40);
  std::vector<const AudioClip*> pointers;
  for (AudioClip& c : clips) {
    c.RenderOnFirstUse(1000, [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return std::vector<std::int16_t>(1000, 1);
    });
    pointers.push_back(&c);
  }
  { BackgroundMaker maker({}, pointers); }
  for (const AudioClip& c : clips) EXPECT_EQ(c.samples().size(), 1000u);
}

}  // namespace
}  // namespace kestrin
