// The advertising stand-in on the frame clock: every event is raised inside
// Tick and has been delivered when Tick returns, so the frame it reaches is
// fixed by the frames alone, however the worker thread is scheduled.
#include "platform/ads/ad_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrin {
namespace {

// The events of one run, each with the Tick it arrived in (counted from 1;
// an event raised between Ticks would show the number of the last one).
struct EventLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  int ticks = 0;
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(what + " in tick " + std::to_string(ticks + 1));
  }
  std::size_t size() {
    std::lock_guard<std::mutex> lock(mutex);
    return lines.size();
  }
};

// A load, a view watched to its reward and closed, and a second load: the
// events as they arrived. `pause` between frames gives the worker every
// chance to deliver early.
std::vector<std::string> PlayAView(std::chrono::milliseconds pause) {
  AdService service;
  AdSettings s;
  s.frame_clock = true;
  s.latency = 0.05f;
  s.rewarded_seconds = 0.1f;
  service.Reset(s);
  EventLog log;
  auto ad = service.CreateRewarded("unit");
  ad->OnLoaded([&] { log.Add("loaded"); });
  ad->OnOpening([&] { log.Add("opening"); });
  ad->OnUserEarnedReward([&](const AdReward&) { log.Add("reward"); });
  ad->OnClosed([&] { log.Add("closed"); });
  Input input;
  auto frame = [&](bool close = false) {
    input.BeginFrame();
    if (close) input.Press(Key::Return);
    service.Tick(input, 1.0f / 60.0f, 450, 800);
    {
      std::lock_guard<std::mutex> lock(log.mutex);
      ++log.ticks;
    }
    std::this_thread::sleep_for(pause);
    if (close) input.Release(Key::Return);
  };
  ad->Load();
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();  // during a frame: its opening waits for the next Tick
  std::this_thread::sleep_for(pause);
  EXPECT_EQ(log.size(), 1u) << "nothing is raised between Ticks";
  for (int i = 0; i < 10; ++i) frame();
  frame(true);
  frame();
  return log.lines;
}

TEST(AdServiceTest, OnTheFrameClockEventsLandOnFramesTheFramesAloneFix) {
  // Loaded after 0.05 s, three frames; the opening at the first Tick after
  // the show; the reward 0.1 s (six frames) into the view; the close in the
  // Tick that reads the Return key.
  const std::vector<std::string> expected = {"loaded in tick 3", "opening in tick 7", "reward in tick 12",
                                             "closed in tick 17"};
  EXPECT_EQ(PlayAView(std::chrono::milliseconds(0)), expected);
  EXPECT_EQ(PlayAView(std::chrono::milliseconds(15)), expected) << "the worker's timing changes nothing";
}

}  // namespace
}  // namespace kestrin
