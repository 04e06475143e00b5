// A file a player wants to watch is checked before it plays: a kept game of
// this version and content plays; anything else is refused with a few plain
// words that say why (another version, other content, no game in it,
// damaged, not a replay, too large) and the detail in the log.
#include <gtest/gtest.h>

#include "platform/app/kept_games.h"
#include "platform/core/log.h"
#include "platform/core/version.h"

namespace kestrin {
namespace {

constexpr std::uint64_t kDigest = 0x1234abcd5678ef90ULL;

// A run of 100 frames with a game from frame 10 to 80.
std::string KeptText(const std::string& version = GameVersion(), std::uint64_t digest = kDigest) {
  Recording run;
  run.game_version = version;
  run.content_digest = digest;
  run.seed = 9;
  run.scene = "Splash";
  run.date = "2027-01-02";
  Input input;
  input.BeginFrame();
  input.Press(Key::Return);
  for (long long frame : {5, 50, 90}) run.events.push_back({frame, input.frame_events()[0]});
  run.checks = {{60, 1}};
  KeptGame game{"best", 300, 2, "2027-01-02", false, 10, 80};
  return KeptRecordingText(run, game, 0xabcULL);
}

TEST(WatchableTest, AKeptGameOfThisBuildPlaysAndAnythingElseIsRefusedSayingWhy) {
  std::string message;
  const auto good = CheckWatchable(KeptText(), "best.rec", kDigest, message);
  ASSERT_TRUE(good) << message;
  EXPECT_EQ(good->frames, 80) << "cut after the game's last frame";
  EXPECT_EQ(good->events.size(), 2u) << "the events after the game are not kept";
  ASSERT_TRUE(good->game);
  EXPECT_EQ(good->game->score, 300);
  EXPECT_EQ(good->game->slot, "") << "a file names no slot";

  std::string no_game = KeptText();
  no_game.erase(no_game.find("game 10"),
                no_game.find('\n', no_game.find("game 10")) + 1 - no_game.find("game 10"));
  const std::string whole = KeptText();
  const std::string no_end = whole.substr(0, whole.find("end "));
  // The player reads a few plain words; the log has what exactly is wrong.
  struct Case {
    std::string text;
    std::uint64_t digest;
    std::string shown;
    std::string logged;
  };
  const Case cases[] = {
      {KeptText("0.9.0"), kDigest, "This replay is from another version of Kestrin",
       "Replay refused: shared.rec was recorded by Kestrin 0.9.0; this is Kestrin " +
           std::string(GameVersion())},
      {KeptText(), kDigest + 1, "This replay was made with other game content",
       "Replay refused: shared.rec was recorded with content 1234abcd5678ef90; this game's content is "
       "1234abcd5678ef91"},
      {no_game, kDigest, "This replay holds no game to watch", "Replay refused: shared.rec has no game line"},
      {no_end, kDigest, "This replay is damaged",
       "Replay refused: shared.rec is cut short: it has no end line"},
      {"kestrin-recording 4\nseed nine\n", kDigest, "This replay is damaged",
       "Replay refused: shared.rec:2: expected 'seed <whole number>'"},
      {"# shared by a friend\n\nkestrin-recording 99\nseed 1\n", kDigest,
       "This replay is from another version of Kestrin",
       "Replay refused: shared.rec:3: recording version 99 is not one this build reads (1 to 4)"},
      {std::string("\x89PNG\r\n\x1a\n\0\0", 10), kDigest, "This file is not a Kestrin replay",
       "Replay refused: shared.rec:1: not a kestrin recording (it starts with 'kestrin-recording 4')"},
      {"", kDigest, "This file is not a Kestrin replay",
       "Replay refused: shared.rec: empty, not a kestrin recording"},
      {std::string(kMaxKeptReplayBytes + 1, '#'), kDigest,
       "This replay is too large to play (more than 16 MB)",
       "Replay refused: shared.rec holds 16777217 bytes"},
  };
  Log::SetEcho(false);
  for (const Case& c : cases) {
    Log::Clear();
    std::string why;
    EXPECT_FALSE(CheckWatchable(c.text, "shared.rec", c.digest, why)) << c.shown;
    EXPECT_EQ(why, c.shown);
    EXPECT_EQ(Log::Lines(), std::vector<std::string>{c.logged}) << c.shown;
  }
  // A hostile file's words reach the log printable and cut short, never whole.
  Log::Clear();
  std::string why;
  EXPECT_FALSE(CheckWatchable(KeptText(std::string(5000, 'v') + "\x1b[2J"), "shared.rec", kDigest, why));
  EXPECT_EQ(why, "This replay is from another version of Kestrin");
  ASSERT_EQ(Log::Lines().size(), 1u);
  EXPECT_LT(Log::Lines()[0].size(), 300u) << Log::Lines()[0];
  EXPECT_EQ(Log::Lines()[0].find('\x1b'), std::string::npos) << Log::Lines()[0];
}

TEST(WatchableTest, AnExportIsNamedByDateAndScore) {
  EXPECT_EQ(ExportName({"best", 12345, 3, "2027-01-02", false, 0, 0}), "kestrin-2027-01-02-12345.rec");
}

}  // namespace
}  // namespace kestrin
