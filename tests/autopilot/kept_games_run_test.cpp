// Every run records itself in memory and keeps its games: a game played
// from the title leaves its recording in the data folder at game over, and
// that recording replays exactly to the game's end; a folder that cannot be
// written is a log line, never a failed run.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/recording.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test_support::MakeScratch;
using test_support::ReadFile;
using test_support::RunKestrinProcess;
using test_support::SourceContent;

class KeptGamesRunTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch = MakeScratch("kestrin_kept"); }
  void TearDown() override { fs::remove_all(scratch); }
  std::string Path(const std::string& name) const { return (scratch / name).string(); }
  // From the title: START, then no more input until the game is over (the
  // craft sits still and is shot down).
  test_support::ProcessResult PlayOneGame(const std::string& extra = "") {
    std::ofstream(scratch / "input.txt") << "10 down Return\n11 up Return\n";
    return RunKestrinProcess("--headless --seed 5 --frames 3600 --date 2027-01-02 --content " + SourceContent() +
                                 " --data-dir " + Path("data") + " --input " + Path("input.txt") + " " + extra,
                             120);
  }
  fs::path scratch;
};

TEST_F(KeptGamesRunTest, AGameOverKeepsARecordingThatReplaysToTheGamesEnd) {
  const auto run = PlayOneGame();
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string best = ReadFile(scratch / "data" / "replays" / "best.rec");
  ASSERT_FALSE(best.empty()) << run.output;
  EXPECT_EQ(best, ReadFile(scratch / "data" / "replays" / "last-1.rec"));
  std::vector<std::string> errors;
  const auto r = ParseRecording(best, "best.rec", errors);
  ASSERT_TRUE(r) << testing::PrintToString(errors);
  EXPECT_EQ(r->scene, "Splash") << "the whole run from its first frame";
  EXPECT_EQ(r->date, "2027-01-02");
  ASSERT_TRUE(r->game);
  EXPECT_GT(r->game->start, 10);
  EXPECT_GT(r->game->end, r->game->start);
  EXPECT_EQ(r->frames, r->game->end);
  EXPECT_LT(r->frames, 3600) << "cut at the game's end";
  EXPECT_EQ(r->game->date, "2027-01-02");
  EXPECT_FALSE(r->game->daily);

  const auto replayed = RunKestrinProcess("--headless --replay " + (scratch / "data" / "replays" / "best.rec").string() +
                                              " --content " + SourceContent() + " --check",
                                          120);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("matched the recording for " + std::to_string(r->frames) + " frames"),
            std::string::npos)
      << replayed.output;
}

TEST_F(KeptGamesRunTest, AFolderThatCannotBeWrittenIsALogLine) {
  fs::create_directories(scratch / "data");
  std::ofstream(scratch / "data" / "replays") << "a file where the folder goes\n";
  const auto run = PlayOneGame();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Keeping the game in " + (scratch / "data" / "replays" / "best.rec").string() + " failed"),
            std::string::npos)
      << run.output;
}

TEST_F(KeptGamesRunTest, NoReplaysKeepsNothing) {
  const auto run = PlayOneGame("--no-replays");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(scratch / "data" / "replays"));
}

}  // namespace
}  // namespace kestrin
