// A file a player wants to watch is checked before it plays: a kept game of
// this version and content plays; anything else is refused with one line
// that says why (another version, other content, no game in it, damaged,
// too large).
#include <gtest/gtest.h>

#include "platform/app/kept_games.h"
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
  struct Case {
    std::string text;
    std::uint64_t digest;
    std::string message;
  };
  const Case cases[] = {
      {KeptText("0.9.0"), kDigest,
       "This replay was recorded by Kestrin 0.9.0; this is Kestrin " + std::string(GameVersion())},
      {KeptText(), kDigest + 1,
       "This replay was recorded with other game content: it would not play the same"},
      {no_game, kDigest, "This recording keeps no whole game to watch"},
      {"kestrin-recording 4\nseed nine\n", kDigest,
       "This file is not a replay Kestrin can play: shared.rec:2: expected 'seed <whole number>'"},
      {std::string("\x89PNG\r\n\x1a\n\0\0", 10), kDigest,
       "This file is not a replay Kestrin can play: shared.rec:1: not a kestrin recording (it starts with "
       "'kestrin-recording 4')"},
      {std::string(kMaxKeptReplayBytes + 1, '#'), kDigest,
       "This replay is too large to play (more than 16 MB)"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(CheckWatchable(c.text, "shared.rec", c.digest, why)) << c.message;
    EXPECT_EQ(why, c.message);
  }
}

TEST(WatchableTest, AnExportIsNamedByDateAndScore) {
  EXPECT_EQ(ExportName({"best", 12345, 3, "2027-01-02", false, 0, 0}), "kestrin-2027-01-02-12345.rec");
}

}  // namespace
}  // namespace kestrin
