/*
 * Decides which finished games are kept and under which slot names, and handles the dates and
 * seeds of daily games. GameStarted notes the start frame and whether the game is a daily one;
 * GameOver builds an entry from that and passes it to KeepGame, which updates the best, daily and
 * last-n slots in `kept`. The outcome waits in ended_ until TakeGameOver hands it out once. Slots
 * are found by name, so the list's own order carries no meaning; ShownOrder arranges it for
 * display.
 */
#include "platform/core/replay_desk.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kestrin {
namespace {

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// The pointer may go stale when Put appends to the list, so look the slot up again after a Put.
KeptGame* Slot(std::vector<KeptGame>& kept, const std::string& slot) {
  for (KeptGame& k : kept)
    if (k.slot == slot) return &k;
  return nullptr;
}

// The same game, whatever slot holds it.
bool SameEntry(const KeptGame& a, const KeptGame& b) {
  KeptGame x = a;
  x.slot = b.slot;
  return x == b;
}

// `game` is taken by value because KeepGame passes elements of `kept` itself, which push_back may
// move.
void Put(std::vector<KeptGame>& kept, const std::string& slot, KeptGame game) {
  game.slot = slot;
  if (KeptGame* k = Slot(kept, slot)) *k = game;
  else kept.push_back(game);
}

std::string LastSlot(int n) { return "last-" + std::to_string(n); }

}  // namespace

bool IsKeptSlot(const std::string& slot) {
  if (slot == "best" || slot == "daily" || slot == "imported") return true;
  for (int n = 1; n <= kLastGamesKept; ++n)
    if (slot == LastSlot(n)) return true;
  return false;
}

std::string DayDate::Text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::optional<DayDate> ReadDayDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto digits = [&](std::size_t from, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  DayDate d;
  if (!digits(0, 4, d.year) || !digits(5, 2, d.month) || !digits(8, 2, d.day)) return std::nullopt;
  // The month is checked before DaysIn uses it as an index. 2024-02-29 passes, 2023-02-29 does
  // not.
  if (d.year < 2000 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month))
    return std::nullopt;
  return d;
}

DayDate NextDay(DayDate d) {
  if (++d.day > DaysIn(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

// The prefix and the date format both feed the hash, so changing either changes the daily seeds.
std::uint64_t DailySeed(const DayDate& date) {
  // FNV-1a over the date's text, then splitmix64's finalizer, so that
  // neighbouring days get unrelated seeds.
  const std::string text = "kestrin-daily-" + date.Text();
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

KeepChange KeepGame(std::vector<KeptGame>& kept, const KeptGame& game, bool same_game) {
  KeepChange change;
  const KeptGame* last = Slot(kept, LastSlot(1));
  // A copy, because the Put for best may reallocate the list before the daily check compares
  // against it.
  const std::optional<KeptGame> previous = same_game && last ? std::optional<KeptGame>(*last) : std::nullopt;
  auto holds_previous = [&](const KeptGame* k) { return k && previous && SameEntry(*k, *previous); };

  const KeptGame* best = Slot(kept, "best");
  // A tie leaves the older game in place. If best holds the earlier ending of this same game, it
  // is replaced even by a lower score.
  if (!best || game.score > best->score || holds_previous(best)) {
    Put(kept, "best", game);
    change.written.push_back("best");
  }
  const KeptGame* daily = Slot(kept, "daily");
  // A daily game of another date replaces the entry whatever its score; on the same date it must
  // score higher or be the same game ending again.
  if (game.daily &&
      (!daily || daily->date != game.date || game.score > daily->score || holds_previous(daily))) {
    Put(kept, "daily", game);
    change.written.push_back("daily");
  }
  if (!previous) {
    // Runs from the highest number down, so an entry is copied on before it is overwritten: with
    // three kept, last-2 moves to last-3 before last-1 moves to last-2. A game that ended again
    // only replaces last-1.
    for (int n = kLastGamesKept; n > 1; --n) {
      if (const KeptGame* older = Slot(kept, LastSlot(n - 1))) {
        Put(kept, LastSlot(n), *older);
        change.shifted = true;
      }
    }
  }
  Put(kept, LastSlot(1), game);
  change.written.push_back(LastSlot(1));
  return change;
}

std::vector<KeptGame> ShownOrder(const std::vector<KeptGame>& kept) {
  std::vector<KeptGame> shown;
  std::vector<std::string> order = {"best", "daily"};
  for (int n = 1; n <= kLastGamesKept; ++n) order.push_back(LastSlot(n));
  order.push_back("imported");
  for (const std::string& slot : order)
    for (const KeptGame& k : kept)
      if (k.slot == slot) shown.push_back(k);
  return shown;
}

bool ReplayDesk::GameStarted(long long frame) {
  game_start_ = frame;
  // One start uses up the request, so the next game is an ordinary one unless a daily is requested
  // again.
  playing_daily_ = std::exchange(daily_requested_, false);
  return playing_daily_;
}

void ReplayDesk::GameOver(int score, int area) {
  if (game_start_ < 0) return;  // no game was started in this world
  KeptGame game;
  game.score = score;
  game.area = area;
  game.date = date.Text();
  game.daily = playing_daily_;
  game.start = game_start_;
  // The start frame identifies the game: a second GameOver with no new start in between counts as
  // the same game ending again.
  const bool same_game = last_ended_start_ == game_start_;
  last_ended_start_ = game_start_;
  KeepChange change = KeepGame(kept, game, same_game);
  ended_ = Ended{game, std::move(change)};
}

std::optional<ReplayDesk::Ended> ReplayDesk::TakeGameOver() { return std::exchange(ended_, std::nullopt); }

bool ReplayDesk::AttractShowsBest() const {
  if (!can_watch) return false;
  for (const KeptGame& k : kept)
    if (k.slot == "best") return true;
  return false;
}

std::optional<int> ReplayDesk::TakeWatchRequest() { return std::exchange(watch_request_, std::nullopt); }

}  // namespace kestrin
