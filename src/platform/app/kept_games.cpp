/*
 * Keeps finished games as recording files, one per named slot in a folder, and decides whether a
 * replay may be watched. Keep turns a run into text, moves the older "last" files up and writes
 * the slots it is told to; Load and Names look through the same slots again. One size limit binds
 * Keep, Load and CheckWatchable, so a game that would be too large to read back is never written.
 * An empty folder path switches the shelf off: nothing is listed, and Keep reports success.
 */
#include "platform/app/kept_games.h"

#include <algorithm>
#include <system_error>

#include "platform/content/text_files.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/version.h"

namespace kestrin {

// Copies the header fields one by one instead of the whole run, so its events are not duplicated.
// A header field added to Recording gets into `kept` only if it is copied here as well.
std::string KeptRecordingText(const Recording& run, const KeptGame& game, std::uint64_t checksum) {
  Recording kept;
  kept.version = kRecordingFormat;
  kept.game_version = run.game_version;
  kept.content_digest = run.content_digest;
  kept.seed = run.seed;
  kept.scene = run.scene;
  kept.frame_time = run.frame_time;
  kept.ads = run.ads;
  kept.store = run.store;
  kept.date = run.date;
  kept.can_watch = run.can_watch;
  kept.kept = run.kept;
  kept.game = game;
  // The slot is left out because a file changes slots when the last games shift; Load takes it
  // from the file name.
  kept.game->slot.clear();
  // The recording ends exactly where the game does, which CheckWatchable later demands.
  kept.frames = game.end;
  kept.final_checksum = checksum;
  // The events and checks stay in `run`; only their text is made.
  return RecordingText(kept, run, game.end);
}

// One unreadable or damaged file is logged and skipped, so it does not hide the others. The game
// version and content digest are not compared here, so a game that loads can still be refused by
// CheckWatchable.
std::vector<KeptGame> ReplayShelf::Load() const {
  std::vector<KeptGame> kept;
  if (folder_.empty()) return kept;
  std::vector<std::string> slots = {"best", "daily"};
  for (int n = 1; n <= kLastGamesKept; ++n) slots.push_back("last-" + std::to_string(n));
  for (const std::string& slot : slots) {
    const auto file = SlotFile(slot);
    std::error_code ec;
    // An empty slot is normal and passes without a log line.
    if (!std::filesystem::exists(file, ec)) continue;
    std::string text;
    std::string why;
    if (!ReadWholeFile(file, text, &why, kMaxKeptReplayBytes)) {
      Log::Write("Kept game " + file.string() + " cannot be read (" + why + "); left out");
      continue;
    }
    std::vector<std::string> errors;
    const auto r = ParseRecording(text, file.string(), errors);
    // A recording can parse well and still hold no game; `errors` may then be empty, which the log
    // text below allows for.
    if (!r || !r->game) {
      Log::Write("Kept game " + file.string() + " is damaged (" +
                 (errors.empty() ? std::string("it keeps no game") : PrintableText(errors.front())) +
                 "); left out");
      continue;
    }
    KeptGame game = *r->game;
    game.slot = slot;
    kept.push_back(game);
  }
  return kept;
}

bool ReplayShelf::Keep(const Recording& run, const ReplayDesk::Ended& ended, long long frames,
                       std::uint64_t checksum) const {
  if (folder_.empty()) return true;
  KeptGame game = ended.game;
  game.end = frames;
  const std::string text = KeptRecordingText(run, game, checksum);
  // Checked before any file is moved, so a game that is refused does not push out an older one.
  if (text.size() > kMaxKeptReplayBytes) {
    Log::Write("The game is not kept for watching: its recording (" + std::to_string(text.size() >> 20) +
               " MB) is larger than " + std::to_string(kMaxKeptReplayBytes >> 20) + " MB");
    return false;
  }
  bool ok = true;
  if (ended.change.shifted) {
    // Runs from the oldest slot down, so each file moves into a place already vacated. With three
    // slots, last-2 replaces last-3, then last-1 becomes last-2, and last-1 is free. Counting
    // upwards would move the newest file over each older one in turn. The shift must also come
    // before the writes below, or the new game could be shifted with the rest.
    for (int n = kLastGamesKept; n > 1; --n) {
      std::error_code ec;
      const auto from = SlotFile("last-" + std::to_string(n - 1));
      if (!std::filesystem::exists(from, ec)) continue;
      std::filesystem::rename(from, SlotFile("last-" + std::to_string(n)), ec);
      if (ec) {
        Log::Write("Keeping the last games in " + folder_.string() + " failed: " + ec.message());
        ok = false;
      }
    }
  }
  // The same text goes to every slot named, and a failed write does not stop the remaining ones;
  // it only turns the result false.
  for (const std::string& slot : ended.change.written) {
    std::string why;
    if (!WriteFileAtomically(SlotFile(slot), text, why)) {
      Log::Write("Keeping the game in " + SlotFile(slot).string() + " failed: " + why);
      ok = false;
    }
  }
  return ok;
}

// Uses the same slot order as Load but does not open the files, so a damaged one is still named. A
// new kind of slot has to be added to both lists.
std::vector<std::string> ReplayShelf::Names() const {
  std::vector<std::string> names;
  if (folder_.empty()) return names;
  std::vector<std::string> slots = {"best", "daily"};
  for (int n = 1; n <= kLastGamesKept; ++n) slots.push_back("last-" + std::to_string(n));
  for (const std::string& slot : slots) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(SlotFile(slot), ec)) names.push_back(slot + ".rec");
  }
  return names;
}

std::optional<Recording> CheckWatchable(const std::string& text, const std::string& name,
                                        std::uint64_t content_digest, std::string& message) {
  // The player is told the reason in a few plain words; what exactly is
  // wrong with the file (its line, what it holds) goes to the log.
  auto refuse = [&](std::string shown, const std::string& detail) -> std::optional<Recording> {
    Log::Write("Replay refused: " + PrintableText(detail));
    message = std::move(shown);
    return std::nullopt;
  };
  if (text.size() > kMaxKeptReplayBytes) {
    return refuse(
        "This replay is too large to play (more than " + std::to_string(kMaxKeptReplayBytes >> 20) + " MB)",
        ShownWord(name) + " holds " + std::to_string(text.size()) + " bytes");
  }
  std::vector<std::string> errors;
  auto r = ParseRecording(text, name, errors);
  if (!r) {
    const std::string detail = errors.empty() ? ShownWord(name) + " cannot be read" : errors.front();
    // The header is read only after parsing has failed, to pick the words for the player. Every
    // case must return, because the code below reads `r`, which is empty here.
    switch (ReadRecordingHeader(text)) {
      case RecordingHeader::none:
        return refuse("This file is not a Kestrin replay", detail);
      case RecordingHeader::other_format:
        return refuse("This replay is from another version of Kestrin", detail);
      case RecordingHeader::readable:
        return refuse("This replay is damaged", detail);
    }
  }
  if (r->game_version != GameVersion()) {
    return refuse("This replay is from another version of Kestrin",
                  ShownWord(name) + " was recorded by Kestrin " +
                      ShownWord(r->game_version.empty() ? "(unknown)" : r->game_version) +
                      "; this is Kestrin " + GameVersion());
  }
  // An optional without a value never equals a digest, so a recording that carries none is refused
  // here too.
  if (r->content_digest != content_digest) {
    return refuse("This replay was made with other game content",
                  ShownWord(name) + " was recorded with content " +
                      (r->content_digest ? ChecksumText(*r->content_digest) : std::string("(unknown)")) +
                      "; this game's content is " + ChecksumText(content_digest));
  }
  if (!r->game) return refuse("This replay holds no game to watch", ShownWord(name) + " has no game line");
  if (r->frames < 0)
    return refuse("This replay is damaged", ShownWord(name) + " is cut short: it has no end line");
  // A game over frames 100 to 400 passes only if the recording also has 400 frames; a start equal
  // to the end is accepted.
  if (r->game->end != r->frames || r->game->start > r->game->end) {
    return refuse("This replay is damaged",
                  ShownWord(name) + ": its game (frames " + std::to_string(r->game->start) + " to " +
                      std::to_string(r->game->end) + ") does not end where the recording does (" +
                      std::to_string(r->frames) + ")");
  }
  return r;
}

// The slot takes no part in the name, so a game kept both as best and as last exports under one
// name.
std::string ExportName(const KeptGame& game) {
  return "kestrin-" + game.date + "-" + std::to_string(game.score) + ".rec";
}

}  // namespace kestrin
