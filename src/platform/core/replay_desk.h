#pragma once
// The kept games of the device and what the game tells the program about
// the games it plays. Every run is recorded from its first frame (app/'s
// runner); at each game over the game reports here, the list of kept games
// (the best by score, the last three, the day's best daily challenge) is
// brought up to date by the fixed rules of KeepGame, and the runner writes
// the recordings of the slots that changed. The title's WATCH list reads
// `kept` and asks to watch one; its DAILY button asks for a daily game.
//
// The desk is part of the world's play: a replay of a run starts from the
// list the run started with (it is recorded), and every game over changes it
// the same way, so the WATCH list looks the same in the replay. Nothing here
// reads the wall clock: the run's date is set by the runner (and recorded).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/core/world_system.h"

namespace kestrin {

// A date of the Gregorian calendar, as the daily challenge uses it.
struct DayDate {
  int year = 0;
  int month = 0;
  int day = 0;
  // YYYY-MM-DD.
  std::string Text() const;
  // YYYYMMDD, as it is stored in the save.
  int Number() const { return year * 10000 + month * 100 + day; }
  bool operator==(const DayDate&) const = default;
};

// Reads YYYY-MM-DD (years 2000 to 9999, a day that exists).
std::optional<DayDate> ReadDayDate(const std::string& text);
// The day after `date`.
DayDate NextDay(DayDate date);
// The seed of the daily challenge of `date`: a fixed hash of its text, the
// same on every device and build.
std::uint64_t DailySeed(const DayDate& date);

struct KeptGame {
  // Where the list keeps it: "best", "last-1" ... "last-3", "daily"; an
  // imported file is "imported".
  std::string slot;
  int score = 0;
  int area = 1;
  std::string date;  // YYYY-MM-DD, the day it was played
  bool daily = false;
  // The frames of its run: the game scene started at `start` (frames
  // already run), the game ended after `end` frames.
  long long start = 0;
  long long end = 0;
  bool operator==(const KeptGame&) const = default;
};

inline constexpr int kLastGamesKept = 3;
// best, daily, last-1 ... last-3 and imported: the only slot names (they
// name the files of the kept games).
bool IsKeptSlot(const std::string& slot);

// What a game over changed: the slots that now hold the new game, and
// whether the last games moved down a place first (last-2 to last-3, last-1
// to last-2), as the files are to follow.
struct KeepChange {
  std::vector<std::string> written;
  bool shifted = false;
};
// Brings `kept` up to date with a game that has just ended: it becomes the
// last game (the older ones move down, the fourth is dropped), the best
// when it scored more than the best, and the daily game when it is one and
// the kept daily game is of another day or scored less. `same_game`: this
// game over ends the game of the previous one (the player continued): the
// entries that held that game take this one in place, nothing moves down.
KeepChange KeepGame(std::vector<KeptGame>& kept, const KeptGame& game, bool same_game);

// The list in the order the WATCH list shows it: best, daily, last-1 ... 3.
std::vector<KeptGame> ShownOrder(const std::vector<KeptGame>& kept);

class ReplayDesk : public WorldSystem {
 public:
  static ReplayDesk& Of(World& world) { return world.System<ReplayDesk>(); }
  // The save's values of the daily challenge: the day (YYYYMMDD) and its
  // best score.
  static constexpr const char* kDailyDateKey = "daily_date";
  static constexpr const char* kDailyBestKey = "daily_best";

  // Set by the runner before the first frame.
  bool keeps_games = false;  // this run keeps its games (not a replay, not a test world)
  bool can_watch = false;    // this run can switch to watching a game
  bool watching = false;     // this world plays a kept game back
  DayDate date{2027, 1, 1};  // the run's date (UTC)
  std::vector<KeptGame> kept;

  // The title: the next game started is the daily challenge.
  void RequestDaily() { daily_requested_ = true; }
  // The game scene has started a game at frame `frame` (frames already
  // run); true when it is the daily challenge (its random numbers are then
  // seeded by the caller from DailySeed(date)).
  bool GameStarted(long long frame);
  bool playing_daily() const { return playing_daily_; }
  // The game is over with this score in this area; keeps it (KeepGame).
  void GameOver(int score, int area);
  // The game over to write, if one came since the last call: the game and
  // the slots that changed.
  struct Ended {
    KeptGame game;
    KeepChange change;
  };
  std::optional<Ended> TakeGameOver();

  // The title's WATCH list: play entry `index` of ShownOrder(kept); the
  // attract mode asks for kAttract, the best game as a demo. Only a run
  // that can watch carries it out (can_watch); in a replay it is ignored.
  static constexpr int kAttract = -1;
  void RequestWatch(int index) { watch_request_ = index; }
  bool watch_requested() const { return watch_request_.has_value(); }
  std::optional<int> TakeWatchRequest();
  // The list's export: entry `index` copied out as a file of its own.
  void RequestExport(int index) { export_request_ = index; }
  std::optional<int> TakeExportRequest() { return std::exchange(export_request_, std::nullopt); }
  // Whether the attract mode may show the best game rather than its demo.
  bool AttractShowsBest() const;

 private:
  bool daily_requested_ = false;
  bool playing_daily_ = false;
  long long game_start_ = -1;
  long long last_ended_start_ = -2;  // the start of the game of the last game over
  std::optional<Ended> ended_;
  std::optional<int> watch_request_;
  std::optional<int> export_request_;
};

}  // namespace kestrin
