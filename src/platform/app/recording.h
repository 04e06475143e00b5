#pragma once
// A recorded game (--record, --replay): what the run started with (seed,
// first scene, frame time, the advertising stand-in's behaviour, the saved
// values) and every input event fed to it, frame by frame, with a checksum
// of the scene every second. Playing the events back into a world started
// the same way reproduces the game exactly.
//
// The file is text, one item a line ('#' starts a comment):
//   kestrin-recording 3
//   game-version 1.0.0                       (the game that recorded it)
//   content 0123456789abcdef                 (ContentDigest of its content folder)
//   seed 42
//   scene Game
//   frame-time 0.016666668
//   ads <latency> <fill> <show-failure> <length> <close-after> <seed>
//   store <key> <value>                      (every saved value, one a line)
//   date 2027-01-02                          (the run's date: the daily challenge's)
//   watch <0|1>                              (the run could switch to watching a
//                                            kept game: the attract mode shows one)
//   kept <slot> <score> <area> <date> <daily 0|1> <start> <end>
//                                            (the kept games when the run began)
//   game <start> <end> <score> <area> <date> <daily 0|1>
//                                            (a kept game's file: which game it keeps)
//   <frame> [auto] key-down <Key>            key-up, likewise
//   <frame> [auto] pointer <down|move|up> <x> <y> <mouse|touch> <n>
//   <frame> [auto] release-all               lose-focus, likewise
//   <frame> [auto] pad-added <pad>           pad-removed, likewise
//   <frame> [auto] pad-button <pad> <Button> <down|up>
//   <frame> [auto] pad-axis <pad> <Axis> <value>
//   check <frames> <checksum>                after that many frames have run
//   end <frames> <checksum>                  the last frame and its checksum
// Older files are still read: format 1 has no game-version or content
// line, formats 1 and 2 have checksums of the dump's text, and formats 1 to
// 3 have no date, kept or game lines.
// Frames count from 0; "auto" marks what an input driver (the autopilot)
// fed after the player's own events. Pointer positions are screen pixels
// from the bottom left, written so that they read back exactly.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/app/options.h"
#include "platform/core/input.h"
#include "platform/core/replay_desk.h"

namespace kestrin {

class ComponentRegistry;
class World;

inline constexpr long long kChecksumEveryFrames = 60;
// A run recorded in memory (for its kept games) checks less often: a check
// costs a walk over the scene, and a kept game is checked mainly at its end.
inline constexpr long long kMemoryChecksumEveryFrames = 600;
// The format this build writes.
inline constexpr int kRecordingFormat = 4;

struct Recording {
  int version = kRecordingFormat;               // of the file format
  std::string game_version;                     // empty in version 1 files
  std::optional<std::uint64_t> content_digest;  // none in version 1 files
  std::uint64_t seed = 0;
  std::string scene;
  float frame_time = 1.0f / 60.0f;
  AdSettings ads;
  std::map<std::string, int> store;
  std::string date;              // YYYY-MM-DD; empty before version 4
  bool can_watch = false;        // the run could switch to watching a kept game
  std::vector<KeptGame> kept;    // the kept games when the run began
  std::optional<KeptGame> game;  // the game a kept game's file keeps (its slot empty)
  struct Event {
    long long frame = 0;
    InputEvent event;
  };
  std::vector<Event> events;  // in the order they were fed
  struct Check {
    long long frames = 0;
    std::uint64_t checksum = 0;
  };
  std::vector<Check> checks;  // every kChecksumEveryFrames frames
  // The frames the game ran and the scene's checksum after the last one;
  // frames is -1 when the file has no end line (the run did not finish).
  long long frames = -1;
  std::uint64_t final_checksum = 0;
};

// A checksum of everything the scene dump shows (every object, every
// component field): two games that differ in anything a player could see
// or the game could act on differ here. Recordings of format 3 on hash the
// fields themselves (HashWorld); older ones hashed the text of the dump,
// which costs much more, and are checked the way they were written.
std::uint64_t SceneChecksum(const World& world, const ComponentRegistry& registry,
                            int format = kRecordingFormat);

// A digest of every file in a content folder (its path in the folder and
// its bytes, in path order; names starting with '.' left out): two folders
// that differ in any file the game reads differ here.
std::uint64_t ContentDigest(const std::filesystem::path& folder);

// Parses a whole recording; every bad line is reported as "path:line: what".
std::optional<Recording> ParseRecording(const std::string& text, const std::string& path,
                                        std::vector<std::string>& errors);

// What the first line of `text` says it is (blank and comment lines
// before it skipped): a recording of a format this build reads, one of
// another format, or no recording at all. Tells a damaged recording from a
// file that never was one.
enum class RecordingHeader { readable, other_format, none };
RecordingHeader ReadRecordingHeader(const std::string& text);

// The whole recording as text, as RecordingWriter would have written it:
// the start, then the events and checks in frame order, then the end line
// when `recording.frames` is not -1. With `frames` given, only what came
// in the first `frames` frames (events before it, checks up to it).
std::string RecordingText(const Recording& recording, long long frames = kMaxFrames);
// The start and end lines of `start` around the events and checks of
// `events` (the first `frames` frames of them).
std::string RecordingText(const Recording& start, const Recording& events, long long frames);

// Writes a recording as the game runs, so that even a run that ends early
// leaves everything up to its last frame.
class RecordingWriter {
 public:
  // Writes the start of the run; false (with `error`) when the file cannot
  // be created.
  bool Open(const std::string& path, const Recording& start, std::string& error);
  void Events(long long frame, const std::vector<InputEvent>& events);
  void Check(long long frames, std::uint64_t checksum);
  void End(long long frames, std::uint64_t checksum);
  // False once a write failed.
  bool good() const { return static_cast<bool>(out_); }

 private:
  std::ofstream out_;
};

// Text for the "check" and "end" lines: 16 hexadecimal digits.
std::string ChecksumText(std::uint64_t checksum);

}  // namespace kestrin
