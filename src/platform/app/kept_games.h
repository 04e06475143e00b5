#pragma once
// The kept games on the device: one recording file a slot in the data
// folder's replays/ (best.rec, daily.rec, last-1.rec ... last-3.rec), each a
// whole run from its first frame up to the end of the game it keeps, with a
// "game" line saying which frames and score (recording.h). Written at each
// game over as the save file is (a temporary file renamed over the old one),
// at most kMaxKeptReplayBytes a file; a write that fails is one log line and
// the game goes on.
//
// Also the check of a recording a player wants to watch (a kept game, an
// imported file): it must be a recording this build reads, of this version
// of the game and its content, and keep a game; otherwise the player is told
// why in a few plain words, and the log says what exactly is wrong.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/recording.h"
#include "platform/core/replay_desk.h"

namespace kestrin {

inline constexpr std::size_t kMaxKeptReplayBytes = 16u << 20;

class ReplayShelf {
 public:
  // An empty folder keeps nothing.
  explicit ReplayShelf(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path SlotFile(const std::string& slot) const { return folder_ / (slot + ".rec"); }

  // The game of every slot's file; a file that cannot be read is logged and
  // left out (and left where it is).
  std::vector<KeptGame> Load() const;
  // Writes the game that has just ended: `run` is the run so far (its start
  // and every event up to now), `frames` the frames it ran and `checksum`
  // the scene's after the last. The last games move down first when the
  // change says so. False (logged) when a file could not be written.
  bool Keep(const Recording& run, const ReplayDesk::Ended& ended, long long frames,
            std::uint64_t checksum) const;
  // The kept games' files now in the folder (best.rec, ...).
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path folder_;
};

// The recording of `run` cut after the game `game` (its frames in game.start
// and game.end), with its game line and end line.
std::string KeptRecordingText(const Recording& run, const KeptGame& game, std::uint64_t checksum);

// Reads `text` as a recording a player asked to watch. Refuses (nothing,
// with `message` for the player, and one log line "Replay refused: ..." with
// the file's line or values) a file that is not a recording, is damaged,
// names no game, or was made by another version of the game or with other
// content than `content_digest`.
std::optional<Recording> CheckWatchable(const std::string& text, const std::string& name,
                                        std::uint64_t content_digest, std::string& message);

// The name an export of `game` gets: kestrin-YYYY-MM-DD-SCORE.rec.
std::string ExportName(const KeptGame& game);

}  // namespace kestrin
