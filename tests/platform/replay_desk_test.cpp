// The kept games: which games a game over keeps (the best by score, the last
// three, the day's best daily game, a continued game in place of itself),
// and the daily challenge's dates and seeds.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/replay_desk.h"

namespace kestrin {
namespace {

TEST(KeptGamesTest, AGameOverKeepsTheBestTheLastThreeAndTheDaysBestDaily) {
  struct Step {
    const char* name;
    int score;
    const char* date;
    bool daily;
    bool continued;                            // the game over ends the previous one's game
    std::map<std::string, const char*> slots;  // slot -> the game it holds after the step
    std::vector<std::string> written;
    bool shifted;
  };
  const Step steps[] = {
      {"A", 100, "2027-01-02", false, false, {{"best", "A"}, {"last-1", "A"}}, {"best", "last-1"}, false},
      {"B",
       50,
       "2027-01-02",
       false,
       false,
       {{"best", "A"}, {"last-1", "B"}, {"last-2", "A"}},
       {"last-1"},
       true},
      {"C",
       200,
       "2027-01-02",
       false,
       false,
       {{"best", "C"}, {"last-1", "C"}, {"last-2", "B"}, {"last-3", "A"}},
       {"best", "last-1"},
       true},
      {"D",
       10,
       "2027-01-02",
       false,
       false,
       {{"best", "C"}, {"last-1", "D"}, {"last-2", "C"}, {"last-3", "B"}},
       {"last-1"},
       true},
      // D continued: it replaces itself wherever it is, and becomes the best.
      {"D",
       300,
       "2027-01-02",
       false,
       true,
       {{"best", "D"}, {"last-1", "D"}, {"last-2", "C"}, {"last-3", "B"}},
       {"best", "last-1"},
       false},
      {"E",
       40,
       "2027-01-02",
       true,
       false,
       {{"best", "D"}, {"daily", "E"}, {"last-1", "E"}, {"last-2", "D"}, {"last-3", "C"}},
       {"daily", "last-1"},
       true},
      // A lower daily score the same day keeps E; the next day's first
      // daily game takes the place whatever it scored.
      {"F",
       30,
       "2027-01-02",
       true,
       false,
       {{"best", "D"}, {"daily", "E"}, {"last-1", "F"}, {"last-2", "E"}, {"last-3", "D"}},
       {"last-1"},
       true},
      {"G",
       20,
       "2027-01-03",
       true,
       false,
       {{"best", "D"}, {"daily", "G"}, {"last-1", "G"}, {"last-2", "F"}, {"last-3", "E"}},
       {"daily", "last-1"},
       true},
  };
  std::vector<KeptGame> kept;
  long long start = 0;
  for (const Step& step : steps) {
    if (!step.continued) start += 1000;
    KeptGame game;
    game.score = step.score;
    game.date = step.date;
    game.daily = step.daily;
    game.start = start;
    game.area = step.name[0] - 'A' + 1;  // tells the games apart
    const KeepChange change = KeepGame(kept, game, step.continued);
    EXPECT_EQ(change.written, step.written) << step.name;
    EXPECT_EQ(change.shifted, step.shifted) << step.name;
    std::map<std::string, const char*> got;
    static const char* const kNames[] = {"A", "B", "C", "D", "E", "F", "G"};
    for (const KeptGame& k : kept) got[k.slot] = kNames[k.area - 1];
    ASSERT_EQ(got.size(), step.slots.size()) << step.name;
    for (const auto& [slot, name] : step.slots) EXPECT_STREQ(got[slot], name) << step.name << " " << slot;
  }
  // The list shows the best first, then the daily game, then the last ones.
  std::vector<std::string> order;
  for (const KeptGame& k : ShownOrder(kept)) order.push_back(k.slot);
  EXPECT_EQ(order, (std::vector<std::string>{"best", "daily", "last-1", "last-2", "last-3"}));
}

TEST(KeptGamesTest, TheDeskKeepsAContinuedGameInItsOwnPlace) {
  ReplayDesk desk;
  desk.GameOver(10, 1);
  EXPECT_FALSE(desk.TakeGameOver()) << "no game was started";
  desk.GameStarted(100);
  desk.GameOver(10, 1);
  desk.GameOver(500, 2);  // continued
  auto ended = desk.TakeGameOver();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->game.score, 500);
  EXPECT_FALSE(ended->change.shifted);
  desk.RequestDaily();
  EXPECT_TRUE(desk.GameStarted(900));
  desk.GameOver(20, 1);
  EXPECT_TRUE(desk.TakeGameOver()->change.shifted);
  EXPECT_FALSE(desk.GameStarted(1900)) << "only the game the title asked for is the daily one";
  ASSERT_EQ(desk.kept.size(), 4u);
}

TEST(DailyChallengeTest, OneSeedADayTheSameEverywhere) {
  const DayDate day = *ReadDayDate("2027-01-02");
  EXPECT_EQ(DailySeed(day), DailySeed(*ReadDayDate("2027-01-02")));
  EXPECT_NE(DailySeed(day), DailySeed(NextDay(day)));
  // Pinned: every build and device must give the day the same game.
  EXPECT_EQ(DailySeed(day), 0x574d1a49cbefb61dULL);
  EXPECT_EQ(NextDay(*ReadDayDate("2027-12-31")).Text(), "2028-01-01");
  EXPECT_EQ(NextDay(*ReadDayDate("2028-02-28")).Text(), "2028-02-29");
  EXPECT_EQ(day.Number(), 20270102);
  for (const char* bad :
       {"2027-02-29", "2027-13-01", "2027-00-10", "1999-12-31", "2027-1-02", "2027/01/02", ""})
    EXPECT_FALSE(ReadDayDate(bad)) << bad;
}

}  // namespace
}  // namespace kestrin
