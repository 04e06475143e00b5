// Determinism as a tested property: a batch of short games of the shipped
// game scene, each driven by seeded random input (keys, taps, drags, a
// game controller, focus losses, pauses, taps on PLAY ON and the pause
// button) under one of the advertising settings (latency, no fill, show
// failures, early closes), is recorded and replayed with --check. A game
// whose replay differs fails the test and is kept, recording and input
// script, in build/replay-failures/ for a look.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test_support::MakeScratch;
using test_support::RunKestrinProcess;
using test_support::SourceContent;

constexpr int kFrames = 4800;  // 80 s: long enough for a game over and a continue
constexpr int kGamesPerSetting = 4;

// The advertising settings each game runs under.
const char* const kAdSettings[] = {
    "",                                                 // the defaults
    "--ad-latency 2",                                   // slow loads
    "--ad-fill 0",                                      // nothing ever loads
    "--ad-show-failure 1",                              // every view fails to show
    "--ad-length 3 --ad-close-after 1",                 // closed before the reward
    "--ad-latency 0 --ad-length 1 --ad-close-after 2",  // rewarded, then closed
    "--ad-fill 0.5 --ad-show-failure 0.5 --ad-latency 0.5",
};

// Seeded random input for one game, as an input script (window pixels,
// 450 x 800, origin top left).
std::string RandomScript(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto chance = [&](double p) { return static_cast<double>(rng() >> 11) * 0x1.0p-53 < p; };
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
  const char* const keys[] = {"LeftArrow", "RightArrow", "UpArrow", "DownArrow", "W", "A", "S", "D", "Space"};
  const char* const buttons[] = {"A", "B", "Y", "Start", "DPadLeft", "DPadRight", "DPadUp", "DPadDown"};
  std::ostringstream out;
  struct Held {
    int until;
    std::string up;
  };
  std::vector<Held> held;
  int drag_until = -1;
  float dx = 0, dy = 0;
  const bool pad = chance(0.5);
  if (pad) out << "0 pad-added\n";
  // Most games scroll fast (the developer combination Left Shift, K), so
  // that more enemies come and a game over comes sooner.
  if (chance(0.75)) out << "30 down LeftShift\n31 up LeftShift\n32 down K\n33 up K\n";
  for (int f = 1; f < kFrames; ++f) {
    for (auto it = held.begin(); it != held.end();) {
      if (it->until == f) {
        out << f << " " << it->up << "\n";
        it = held.erase(it);
      } else {
        ++it;
      }
    }
    if (chance(0.02)) {
      const std::string key = keys[pick(static_cast<int>(std::size(keys)))];
      out << f << " down " << key << "\n";
      held.push_back({f + 1 + pick(30), "up " + key});
    }
    // Taps: PLAY ON and RESTART of the game-over display, the pause button,
    // anywhere.
    const int tap = chance(0.008) ? pick(4) : -1;
    if (tap >= 0 && drag_until < f) {
      const float x = tap == 0 ? 225 : tap == 1 ? 225 : tap == 2 ? 428 : static_cast<float>(pick(450));
      const float y = tap == 0 ? 460 : tap == 1 ? 540 : tap == 2 ? 30 : static_cast<float>(pick(800));
      out << f << " touch-down " << x << " " << y << " 1\n"
          << f + 2 << " touch-up " << x << " " << y << " 1\n";
    }
    if (drag_until < f && chance(0.004)) {
      dx = static_cast<float>(50 + pick(350));
      dy = static_cast<float>(300 + pick(450));
      drag_until = f + 20 + pick(60);
      out << f << " touch-down " << dx << " " << dy << "\n";
    } else if (f < drag_until && f % 2 == 0) {
      dx += static_cast<float>(pick(21) - 10);
      dy += static_cast<float>(pick(21) - 10);
      out << f << " touch-move " << dx << " " << dy << "\n";
    } else if (f == drag_until) {
      out << f << " touch-up " << dx << " " << dy << "\n";
    }
    if (pad && chance(0.006)) {
      const std::string b = buttons[pick(8)];
      out << f << " pad-down " << b << "\n";
      held.push_back({f + 1 + pick(20), "pad-up " + b});
    }
    if (pad && chance(0.005)) out << f << " pad-axis LeftX " << (pick(21) - 10) / 10.0 << "\n";
    // Now and then a pause and its end, so that the game is mostly played:
    // the key, the settings panel, a focus loss, the pause button, the
    // menu's own RESUME, or Return (after a game over: the title, then
    // Return again starts a new game).
    if (chance(0.0015)) {
      const int back = f + 20 + pick(90);
      auto key = [&](int at, const char* k) {
        out << at << " down " << k << "\n" << at + 1 << " up " << k << "\n";
      };
      switch (pick(6)) {
        case 0:
          key(f, "Escape");
          key(back, "Escape");
          break;
        case 1:
          key(f, "Escape");
          key(f + 10, "Tab");
          key(back, "Escape");
          key(back + 10, "Escape");
          break;
        case 2:
          out << f << " lose-focus\n";
          key(back, "Escape");
          break;
        case 3:
          out << f << " touch-down 428 30 2\n" << f + 2 << " touch-up 428 30 2\n";
          out << back << " touch-down 428 30 2\n" << back + 2 << " touch-up 428 30 2\n";
          break;
        case 4:
          key(f, "Escape");
          key(back, "DownArrow");
          key(back + 5, "UpArrow");
          key(back + 10, "Return");
          break;
        default:
          key(f, "Return");
          key(back, "Return");
          break;
      }
    }
  }
  return out.str();
}

TEST(RandomInputReplayTest, EveryGameReplaysExactly) {
  const fs::path scratch = MakeScratch("kestrin_random_replay");
  const fs::path kept = fs::path(KESTRIN_BINARY).parent_path() / "replay-failures";
  int rewards = 0;
  int game_overs = 0;
  std::uint64_t seed = 1;
  for (const char* ads : kAdSettings) {
    for (int g = 0; g < kGamesPerSetting; ++g, ++seed) {
      const std::string name = "game" + std::to_string(seed);
      SCOPED_TRACE(name + " " + ads);
      std::ofstream(scratch / (name + ".txt")) << RandomScript(seed);
      const fs::path rec = scratch / (name + ".rec");
      const auto recorded = RunKestrinProcess(
          "--headless --scene Game --seed " + std::to_string(seed) + " --frames " + std::to_string(kFrames) +
          " --content " + SourceContent() + " --data-dir " + (scratch / name).string() + " --input " +
          (scratch / (name + ".txt")).string() + " " + ads + " --record " + rec.string());
      ASSERT_EQ(recorded.status, 0) << recorded.output;
      if (recorded.output.find("HandleRewardedAdRewarded") != std::string::npos) ++rewards;
      if (recorded.output.find("HandleRewardedAdOpening") != std::string::npos ||
          recorded.output.find("NOT Loaded") != std::string::npos ||
          recorded.output.find("FailedToShow") != std::string::npos) {
        ++game_overs;  // someone asked for a continue
      }
      const auto replayed = RunKestrinProcess("--headless --replay " + rec.string() + " --content " +
                                              SourceContent() + " --check");
      // (A game that tapped QUIT on the title ends early; its replay ends there too.)
      const bool matched =
          replayed.status == 0 && replayed.output.find("matched the recording for") != std::string::npos;
      if (!matched) {
        fs::create_directories(kept);
        fs::copy_file(rec, kept / (name + ".rec"), fs::copy_options::overwrite_existing);
        fs::copy_file(scratch / (name + ".txt"), kept / (name + ".txt"),
                      fs::copy_options::overwrite_existing);
      }
      EXPECT_TRUE(matched) << replayed.output << "\nkept as " << (kept / (name + ".rec")).string();
    }
  }
  std::printf("random-input batch: %d games asked for a continue, %d were granted one\n", game_overs,
              rewards);
  // The batch must keep reaching the paths it is for.
  EXPECT_GE(game_overs, 3) << "continues asked for";
  EXPECT_GE(rewards, 1) << "continues granted";
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace kestrin
