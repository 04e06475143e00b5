// Frame pacing: logic frames come 60 to the second whatever the display's
// refresh, with vsync off, and after stalls. The loop runs against a fake
// backend whose clock moves only when a picture is presented, so ten
// seconds of play take no real time; the shipped game, too, after a stall.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/app/frame_pacer.h"
#include "platform/app/input_script.h"
#include "platform/app/options.h"
#include "platform/app/runner.h"
#include "platform/core/world.h"
#include "player/player_controller.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A window whose presents take `interval(n)` seconds of fake time each (the
// wait for vsync, or the loop's own work with vsync off). It closes when
// the clock passes `seconds`.
class FakeClockBackend : public Backend {
 public:
  FakeClockBackend(double seconds, std::function<double(int)> interval)
      : seconds_(seconds), interval_(std::move(interval)) {}
  bool PumpEvents(Input&) override { return now_ < seconds_; }
  void Draw(const World& world) override { frames_drawn.push_back(world.frame_count()); }
  void Present() override { now_ += interval_(presents_++); }
  bool Screenshot(const World&, const std::string&) override { return true; }
  bool realtime() const override { return true; }
  double Now() const override { return now_; }

  std::vector<std::uint64_t> frames_drawn;  // the world's frame count at each picture

 private:
  double seconds_;
  std::function<double(int)> interval_;
  double now_ = 0.0;
  int presents_ = 0;
};

// Counts logic frames on the world itself.
long long RunFor(double seconds, std::function<double(int)> interval) {
  World world;
  FakeClockBackend backend(seconds, std::move(interval));
  Options options;
  RunFrames(world, backend, options, {});
  return static_cast<long long>(world.frame_count());
}

// A repeatable clock error in [-amount, amount] for picture n.
double Jitter(int n, double amount) {
  std::uint32_t x = static_cast<std::uint32_t>(n) * 2654435761u;
  x ^= x >> 13;
  return (static_cast<double>(x % 2001) / 1000.0 - 1.0) * amount;
}

TEST(FramePacingTest, SixtyLogicFramesASecondAtEveryRefreshRate) {
  struct Case {
    const char* name;
    std::function<double(int)> interval;
  };
  const std::vector<Case> cases = {
      {"60 Hz", [](int) { return 1.0 / 60.0; }},
      {"59.94 Hz", [](int) { return 1.0 / 59.94; }},
      {"90 Hz", [](int) { return 1.0 / 90.0; }},
      {"120 Hz", [](int) { return 1.0 / 120.0; }},
      {"144 Hz", [](int) { return 1.0 / 144.0; }},
      {"144 Hz, 1 ms jitter", [](int n) { return 1.0 / 144.0 + Jitter(n + 1, 0.001) - Jitter(n, 0.001); }},
      {"vsync off, 0.5 to 3.5 ms a picture", [](int n) { return 0.002 + Jitter(n, 0.0015); }},
  };
  for (const Case& c : cases) {
    // 10 s of fake time: 600 frames, give or take the one in progress.
    const long long frames = RunFor(10.0, c.interval);
    EXPECT_NEAR(frames, 600, 2) << c.name;
  }
}

TEST(FramePacingTest, A60HzDisplayRunsOneFramePerPictureDespiteJitter) {
  // Pictures at the display's refreshes, each seen up to 1 ms late or
  // early by the clock: never 0 frames then 2.
  FramePacer pacer(kFrame, 0.0);
  std::vector<int> counts;
  for (int n = 1; n <= 600; ++n) counts.push_back(pacer.FramesDue(n * kFrame + Jitter(n, 0.001)));
  for (std::size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i], 1) << "picture " << i;
}

TEST(FramePacingTest, HighRefreshRatesSpreadFramesEvenly) {
  struct Case {
    double hz;
    std::vector<int> pattern;  // frames per picture, repeating
  };
  const std::vector<Case> cases = {
      {120.0, {0, 1}},
      {90.0, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    FramePacer pacer(kFrame, 0.0);
    std::vector<int> got;
    for (int n = 1; n <= 12; ++n) got.push_back(pacer.FramesDue(n / c.hz));
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], c.pattern[i % c.pattern.size()]) << c.hz << " Hz, picture " << i;
    }
  }
}

TEST(FramePacingTest, AStallRunsABoundedCatchUpAndDropsTheRest) {
  FramePacer pacer(kFrame, 0.0);
  EXPECT_EQ(pacer.FramesDue(kFrame), 1);
  // Half a second lost: 5 frames, not 30, then back to one per picture.
  EXPECT_EQ(pacer.FramesDue(kFrame + 0.5), FramePacer::kMaxCatchUp);
  EXPECT_EQ(pacer.FramesDue(2 * kFrame + 0.5), 1);
  // A clock that steps back owes nothing.
  EXPECT_EQ(pacer.FramesDue(0.1), 0);
  EXPECT_EQ(pacer.FramesDue(0.1 + kFrame), 1);
}

// The shipped game through the real frame loop, with half a second lost
// once (a suspended phone): the picture after it runs kMaxCatchUp logic
// frames, each a whole 1/60 s with its own fixed steps, the rest of the
// backlog is dropped, and the game plays on. A long frame (a headless run's
// --frame-time) runs every fixed step it holds.
TEST(FramePacingTest, TheGameAfterAStallCatchesUpAsFarAsTheCapAndALongFrameRunsAllItsSteps) {
  test_support::ShippedContent shipped;
  ASSERT_EQ(shipped.errors, std::vector<std::string>{});
  const auto scratch = test_support::MakeScratch("kestrin_stall");
  auto world = test_support::StartGameScene(shipped.content, scratch / "save.json");
  constexpr std::size_t kStalled = 200;  // the picture whose present takes 0.5 s
  FakeClockBackend backend(5.0, [](int n) { return static_cast<std::size_t>(n) == kStalled ? 0.5 : kFrame; });
  RunFrames(*world, backend, Options{}, {});
  const std::vector<std::uint64_t>& drawn = backend.frames_drawn;
  ASSERT_GT(drawn.size(), kStalled + 2);
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    const std::uint64_t expected = i == kStalled + 1 ? FramePacer::kMaxCatchUp : 1;
    ASSERT_EQ(drawn[i] - drawn[i - 1], expected) << "picture " << i;
  }
  // 4.5 s of pictures at 60 Hz and the catch-up: 5 fixed steps in every 6 frames.
  const std::uint64_t frames = world->frame_count();
  EXPECT_NEAR(static_cast<double>(frames), 270 - 1 + FramePacer::kMaxCatchUp, 2);
  EXPECT_EQ(world->fixed_step_count(), frames * 5 / 6);
  const PlayerController* craft = world->FindObjectOfType<PlayerController>();
  ASSERT_NE(craft, nullptr);
  EXPECT_EQ(craft->player_state, PlayerController::PlayerState::in_game);
  for (const float frame_time : {0.1f, 1.0f}) {
    const std::uint64_t before = world->fixed_step_count();
    world->Frame(frame_time);
    EXPECT_EQ(world->fixed_step_count() - before, frame_time == 1.0f ? 50u : 5u) << frame_time << " s";
  }
  world.reset();
  std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace kestrin
