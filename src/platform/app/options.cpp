/*
 * Turns the argument list into an Options by way of one table of rows. ParseOptions looks up the
 * row of a flag, then sets its switch or hands the next argument to its reader, and stops at the
 * first complaint. Combinations are judged after the whole list is read, so the order of flags on
 * the command line does not matter to them. The range checks at the top are shared with the parser
 * of recordings, which keeps both inputs to the same limits.
 */
#include "platform/core/numbers.h"
#include "platform/app/options.h"
#include "platform/content/text_files.h"
#include "platform/core/replay_desk.h"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <cmath>

namespace kestrin {

// Both ends count: 0 and 1000000000 pass. The -1 that Options uses for "no limit" does not.
bool IsFrameCount(long long frames) { return frames >= 0 && frames <= kMaxFrames; }
// 0 and 3600 pass. The -1 that stands for "never close" fails here, so the ads line of a recording
// tests for it separately.
bool IsAdSeconds(float seconds) {
  return std::isfinite(seconds) && seconds >= 0.0f && seconds <= kMaxAdSeconds;
}
bool IsAdChance(float chance) { return std::isfinite(chance) && chance >= 0.0f && chance <= 1.0f; }

// This text is kept by hand: a new row in kOptionRows, or a changed default or range, needs its
// wording changed here too.
const char* UsageText() {
  return "Usage: kestrin [options]\n"
         "  --headless          run without a window or sound device\n"
         "  --frames N          stop after N frames\n"
         "  --frame-time S      seconds per frame in headless runs (default 1/60)\n"
         "  --seed S            seed of the gameplay random numbers\n"
         "  --data-dir DIR      where the saved high score and settings live\n"
         "  --content DIR       play another content folder\n"
         "  --scene NAME        start in this scene instead of the first\n"
         "  --input FILE        frame-stamped key and pointer events to play back\n"
         "  --dump FILE         write the live scene as JSON when the run ends\n"
         "  --screenshot FILE   write the last frame as a PNG when the run ends\n"
         "  --validate          check all content, report every error, and exit\n"
         "  --autopilot         the autopilot plays (the game scene unless --scene says)\n"
         "  --record FILE       write the seed, the settings and every input of the run\n"
         "  --replay FILE       play a recorded run back exactly (its seed and settings)\n"
         "  --check             with --replay: exit 1 at the first frame that differs\n"
         "                      from the recording's checksums, naming it\n"
         "  --date YYYY-MM-DD   the date the daily challenge is of (default: today, UTC;\n"
         "                      or the environment's KESTRIN_DATE)\n"
         "  --no-replays        keep no games for watching (no recording in memory)\n"
         "  --ad-latency S      seconds an advertisement takes to load (default 0.25)\n"
         "  --ad-fill F         chance, 0 to 1, that a load gets an advertisement (default 1)\n"
         "  --ad-show-failure F chance, 0 to 1, that showing a rewarded ad fails (default 0)\n"
         "  --ad-length S       seconds a rewarded ad runs before it earns the reward (default 3)\n"
         "  --ad-close-after S  the viewer closes every full-screen ad after S seconds\n"
         "                      (less than --ad-length: an early close; default: never)\n"
         "  --version           show the game's version\n"
         "  --help              show this text\n";
}

namespace {

// How an option's value is read: each reader stores the value into the
// options or returns the one-line complaint shown to the player.
using Reader = std::string (*)(const std::string& flag, const std::string& v, Options& o);

// Reads the whole of v or fails: "12x" stops at the x and an empty text has no digits, so both
// give false. An integer too large for T fails as well.
template <typename T>
bool ReadNumber(const std::string& v, T& out) {
  auto [p, ec] = [&] {
    if constexpr (std::is_floating_point_v<T>) {
      // The name is qualified because inside this unnamed namespace the plain one finds the
      // two-argument template above, which hides the three-argument function.
      return kestrin::ReadNumber(v.data(), v.data() + v.size(), out);
    } else {
      return std::from_chars(v.data(), v.data() + v.size(), out);
    }
  }();
  return ec == std::errc() && p == v.data() + v.size();
}

// "-5" and "abc" get the first complaint, 1000000001 the second. A number too long even for long
// long fails in ReadNumber and so gets the first.
std::string ReadFrames(const std::string&, const std::string& v, Options& o) {
  long long n = 0;
  if (!ReadNumber(v, n) || n < 0)
    return "--frames expects a whole number of frames, not '" + ShownWord(v) + "'";
  if (!IsFrameCount(n))
    return "--frames expects at most " + std::to_string(kMaxFrames) + " frames, not '" + ShownWord(v) + "'";
  o.frames = n;
  return {};
}

std::string ReadFrameTime(const std::string&, const std::string& v, Options& o) {
  float s = 0.0f;
  // Written as !(s > 0) rather than s <= 0 so that NaN, which fails any comparison, is refused
  // too. 1 itself is allowed, 0 is not.
  if (!ReadNumber(v, s) || !(s > 0.0f) || s > 1.0f)
    return "--frame-time expects seconds between 0 and 1, not '" + ShownWord(v) + "'";
  o.frame_time = s;
  return {};
}

// The full unsigned 64-bit range is accepted. "-1" is refused rather than wrapped round, since
// from_chars takes no minus sign for an unsigned type.
std::string ReadSeed(const std::string&, const std::string& v, Options& o) {
  std::uint64_t s = 0;
  if (!ReadNumber(v, s)) return "--seed expects a whole number, not '" + ShownWord(v) + "'";
  o.seed = s;
  return {};
}

std::string ReadDate(const std::string&, const std::string& v, Options& o) {
  if (!ReadDayDate(v)) return "--date expects a date YYYY-MM-DD (from year 2000), not '" + ShownWord(v) + "'";
  o.date = v;
  return {};
}

// The advertising stand-in's settings: seconds up to an hour, or chances.
template <float AdSettings::*Field, bool Chance>
std::string ReadAdSetting(const std::string& flag, const std::string& v, Options& o) {
  // Read into a local, so a refused value leaves the settings as they were. The row's template
  // arguments choose the range: 1.5 passes for --ad-latency but not for --ad-fill. The flag is
  // passed in because several rows share this code and the complaint must name the right one.
  float f = 0.0f;
  const bool ok = ReadNumber(v, f) && (Chance ? IsAdChance(f) : IsAdSeconds(f));
  if (!ok)
    return flag +
           (Chance ? " expects a chance between 0 and 1, not '"
                   : " expects seconds between 0 and 3600, not '") +
           ShownWord(v) + "'";
  o.ads.*Field = f;
  return {};
}

// Takes the text as it is; whether such a file, folder or scene exists is not looked at here.
// ParseOptions has already refused an empty value.
template <std::string Options::*Field>
std::string ReadText(const std::string&, const std::string& v, Options& o) {
  o.*Field = v;
  return {};
}

// One row per option. A row with a switch sets it and takes no value; a row
// with a reader takes the next argument as its value.
struct OptionRow {
  const char* flag;
  // Exactly one of on and read is set in a row: ParseOptions calls read untested whenever on is
  // null.
  bool Options::*on;
  Reader read;
};

// Flags must be unique here, as the lookup runs through the whole table and a later duplicate
// would win.
const OptionRow kOptionRows[] = {
    {"--headless", &Options::headless, nullptr},
    {"--validate", &Options::validate, nullptr},
    {"--autopilot", &Options::autopilot, nullptr},
    {"--check", &Options::check, nullptr},
    {"--no-replays", &Options::no_replays, nullptr},
    {"--help", &Options::help, nullptr},
    {"--version", &Options::version, nullptr},
    {"-h", &Options::help, nullptr},
    {"--frames", nullptr, ReadFrames},
    {"--frame-time", nullptr, ReadFrameTime},
    {"--seed", nullptr, ReadSeed},
    {"--date", nullptr, ReadDate},
    {"--ad-latency", nullptr, ReadAdSetting<&AdSettings::latency, false>},
    {"--ad-fill", nullptr, ReadAdSetting<&AdSettings::fill, true>},
    {"--ad-show-failure", nullptr, ReadAdSetting<&AdSettings::show_failure, true>},
    {"--ad-length", nullptr, ReadAdSetting<&AdSettings::rewarded_seconds, false>},
    {"--ad-close-after", nullptr, ReadAdSetting<&AdSettings::close_after, false>},
    {"--data-dir", nullptr, ReadText<&Options::data_dir>},
    {"--content", nullptr, ReadText<&Options::content_dir>},
    {"--scene", nullptr, ReadText<&Options::scene>},
    {"--input", nullptr, ReadText<&Options::input_file>},
    {"--dump", nullptr, ReadText<&Options::dump_file>},
    {"--screenshot", nullptr, ReadText<&Options::screenshot_file>},
    {"--record", nullptr, ReadText<&Options::record_file>},
    {"--replay", nullptr, ReadText<&Options::replay_file>},
};

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionRow* row = nullptr;
    for (const OptionRow& r : kOptionRows)
      if (a == r.flag) row = &r;
    if (!row) {
      error = "unknown option '" + ShownWord(a) + "' (see --help)";
      return std::nullopt;
    }
    // Kept because the values alone cannot tell a flag that was given from a default: --ad-latency
    // 0.25 equals the default, yet must still clash with --replay.
    o.given.push_back(a);
    if (row->on) {
      o.*(row->on) = true;
      continue;
    }
    // The first test keeps a flag at the very end from reading past the list. The second matters
    // below, where an empty replay_file means that no replay was asked for.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = ShownWord(a) + " needs a value";
      return std::nullopt;
    }
    // The ++i consumes the value, so the loop does not take it for a flag: in "--frames 10
    // --headless" it goes on at index 2.
    error = row->read(a, args[++i], o);
    if (!error.empty()) return std::nullopt;
  }
  // A replay starts as its recording did; what would change that is refused.
  if (!o.replay_file.empty()) {
    // Flags outside this list, such as --frames and --check, may go with a replay. With several
    // clashes the complaint names the first in this list's order. A new option that changes how a
    // run starts belongs here.
    for (const char* clash :
         {"--seed", "--scene", "--frame-time", "--input", "--autopilot", "--record", "--date", "--ad-latency",
          "--ad-fill", "--ad-show-failure", "--ad-length", "--ad-close-after"}) {
      if (std::find(o.given.begin(), o.given.end(), clash) != o.given.end()) {
        error = std::string(clash) + " cannot be used with --replay: the recording sets how the run starts";
        return std::nullopt;
      }
    }
  } else if (o.check) {
    error = "--check needs --replay FILE";
    return std::nullopt;
  }
  return o;
}

}  // namespace kestrin
