#pragma once
// The command line of the kestrin program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_service.h"

namespace kestrin {

struct Options {
  bool headless = false;
  long long frames = -1;  // stop after this many frames; -1 runs until quit
  float frame_time = 1.0f / 60.0f;
  std::optional<std::uint64_t> seed;
  std::string data_dir;
  std::string content_dir;
  std::string scene;
  std::string input_file;
  std::string dump_file;
  std::string screenshot_file;
  std::string record_file;  // --record: write the seed and every input here
  std::string replay_file;  // --replay: play a recorded game back
  bool check = false;       // with --replay: stop at the first divergence
  bool autopilot = false;   // the game's autopilot flies the craft
  std::string date;         // --date YYYY-MM-DD: the run's date (the daily challenge)
  bool no_replays = false;  // --no-replays: no recording in memory, no kept games
  AdSettings ads;           // the advertising stand-in's behaviour
  bool validate = false;
  bool help = false;
  bool version = false;            // print the game's version and exit
  std::vector<std::string> given;  // the flags on the command line, in order
};

// The ranges of the command line, which recordings and input scripts are
// read with too: frames up to kMaxFrames (about 190 days at 60 a second),
// the advertising stand-in's seconds up to kMaxAdSeconds, its chances 0 to 1.
inline constexpr long long kMaxFrames = 1'000'000'000;
inline constexpr float kMaxAdSeconds = 3600.0f;
bool IsFrameCount(long long frames);
bool IsAdSeconds(float seconds);
bool IsAdChance(float chance);

// Returns the options, or nothing with a one-line `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace kestrin
