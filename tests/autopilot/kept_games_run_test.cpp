// Every run records itself in memory and keeps its games: a game played
// from the title leaves its recording in the data folder at game over, and
// that recording replays exactly to the game's end; a folder that cannot be
// written is a log line, never a failed run. WATCH plays a kept game back to
// its final score and returns to the title without touching the save; the
// list's export is a file that replays as it was kept; the daily challenge
// is one game a day.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/recording.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test_support::MakeScratch;
using test_support::ReadFile;
using test_support::RunKestrinProcess;
using test_support::SourceContent;

std::optional<KeptGame> ReadParsedGame(const fs::path& path) {
  std::vector<std::string> errors;
  const auto r = ParseRecording(ReadFile(path), path.string(), errors);
  return r ? r->game : std::nullopt;
}

class KeptGamesRunTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch = MakeScratch("kestrin_kept"); }
  void TearDown() override { fs::remove_all(scratch); }
  std::string Path(const std::string& name) const { return (scratch / name).string(); }
  // From the title: START, then no more input until the game is over (the
  // craft sits still and is shot down).
  test_support::ProcessResult PlayOneGame(const std::string& extra = "") {
    std::ofstream(scratch / "input.txt") << "10 down Return\n11 up Return\n";
    return RunKestrinProcess("--headless --seed 5 --frames 3600 --date 2027-01-02 --content " +
                                 SourceContent() + " --data-dir " + Path("data") + " --input " +
                                 Path("input.txt") + " " + extra,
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
  ASSERT_TRUE(r) << ::testing::PrintToString(errors);
  EXPECT_EQ(r->scene, "Splash") << "the whole run from its first frame";
  EXPECT_EQ(r->date, "2027-01-02");
  ASSERT_TRUE(r->game);
  EXPECT_GT(r->game->start, 10);
  EXPECT_GT(r->game->end, r->game->start);
  EXPECT_EQ(r->frames, r->game->end);
  EXPECT_LT(r->frames, 3600) << "cut at the game's end";
  EXPECT_EQ(r->game->date, "2027-01-02");
  EXPECT_FALSE(r->game->daily);

  const auto replayed =
      RunKestrinProcess("--headless --replay " + (scratch / "data" / "replays" / "best.rec").string() +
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
  EXPECT_NE(run.output.find("Keeping the game in " + (scratch / "data" / "replays" / "best.rec").string() +
                            " failed"),
            std::string::npos)
      << run.output;
}

TEST_F(KeptGamesRunTest, NoReplaysKeepsNothing) {
  const auto run = PlayOneGame("--no-replays");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(scratch / "data" / "replays"));
}

// Frames of the game scene after DAILY (D) was pressed on the title.
nlohmann::json DailyGame(const fs::path& scratch, const std::string& date, int seed) {
  const fs::path dir = scratch / (date + "-" + std::to_string(seed));
  fs::create_directories(dir);
  std::ofstream(dir / "input.txt") << "10 down D\n11 up D\n";
  const auto r = RunKestrinProcess("--headless --frames 900 --seed " + std::to_string(seed) + " --date " +
                                       date + " --content " + SourceContent() + " --data-dir " +
                                       (dir / "data").string() + " --input " + (dir / "input.txt").string() +
                                       " --dump " + (dir / "dump.json").string(),
                                   120);
  EXPECT_EQ(r.status, 0) << r.output;
  std::ifstream in(dir / "dump.json");
  if (!in) return {};
  nlohmann::json dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["scene"], "Game");
  dump.erase("frame");
  return dump;
}

TEST_F(KeptGamesRunTest, TheDailyGameIsTheSameForEveryRunOfTheDayAndDiffersTheNext) {
  const auto a = DailyGame(scratch, "2027-01-02", 1);
  const auto b = DailyGame(scratch, "2027-01-02", 999);
  const auto c = DailyGame(scratch, "2027-01-03", 1);
  ASSERT_FALSE(a.is_null());
  EXPECT_TRUE(a == b) << "two runs with other seeds play the same daily game";
  EXPECT_FALSE(a == c) << "the next day is another game";
}

TEST_F(KeptGamesRunTest, WatchPlaysTheBestGameToItsScoreAndLeavesTheSaveAlone) {
  ASSERT_EQ(PlayOneGame().status, 0);
  std::vector<std::string> errors;
  const auto kept = ParseRecording(ReadFile(scratch / "data" / "replays" / "best.rec"), "best.rec", errors);
  ASSERT_TRUE(kept && kept->game) << ::testing::PrintToString(errors);
  const std::string save = ReadFile(scratch / "data" / "kestrin-save.json");
  // WATCH (W), the first row (RETURN), then the whole game and its final
  // score; E on a second visit exports the game.
  const long long watched = 40 + (kept->frames - kept->game->start) + 400;
  std::ofstream(scratch / "watch.txt") << "20 down W\n21 up W\n40 down Return\n41 up Return\n";
  const auto run =
      RunKestrinProcess("--headless --seed 3 --date 2027-01-05 --frames " + std::to_string(watched) +
                            " --content " + SourceContent() + " --data-dir " + Path("data") + " --input " +
                            Path("watch.txt") + " --dump " + Path("after.json"),
                        120);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Replay over: score " + std::to_string(kept->game->score) + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(ReadFile(scratch / "after.json").find("\"scene\": \"Splash\""), std::string::npos)
      << "back on the title";
  EXPECT_EQ(ReadFile(scratch / "data" / "kestrin-save.json"), save) << "watching wrote the save";
  EXPECT_EQ(ReadParsedGame(scratch / "data" / "replays" / "best.rec"), kept->game) << "watching kept a game";

  // Export: W, E. The file is named by the game's date and score and
  // replays to the kept game's end.
  std::ofstream(scratch / "export.txt") << "20 down W\n21 up W\n40 down E\n41 up E\n";
  const auto exported =
      RunKestrinProcess("--headless --frames 60 --content " + SourceContent() + " --data-dir " +
                            Path("data") + " --input " + Path("export.txt"),
                        120);
  ASSERT_EQ(exported.status, 0) << exported.output;
  const fs::path file =
      scratch / "data" / ("kestrin-" + kept->game->date + "-" + std::to_string(kept->game->score) + ".rec");
  ASSERT_TRUE(fs::exists(file)) << exported.output;
  const auto replayed = RunKestrinProcess(
      "--headless --replay " + file.string() + " --content " + SourceContent() + " --check", 120);
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("matched the recording for " + std::to_string(kept->frames) + " frames"),
            std::string::npos)
      << replayed.output;
}

// The game's II button (its top right corner, in window pixels) pauses a
// replay and resumes it, as Space and P do; paused, the replayed game stands
// still, and it goes on to the same end.
TEST_F(KeptGamesRunTest, TheIIButtonPausesAReplayWhereItIsAndItGoesOnToTheSameEnd) {
  ASSERT_EQ(PlayOneGame().status, 0);
  std::vector<std::string> errors;
  const auto kept = ParseRecording(ReadFile(scratch / "data" / "replays" / "best.rec"), "best.rec", errors);
  ASSERT_TRUE(kept && kept->game) << ::testing::PrintToString(errors);
  const long long paused_for = 300;
  const long long watched = 40 + (kept->frames - kept->game->start) + 400 + paused_for;
  std::ofstream(scratch / "watch.txt") << "20 down W\n21 up W\n40 down Return\n41 up Return\n"
                                       << "300 pointer-down 420 30\n301 pointer-up 420 30\n"   // II: pause
                                       << "400 down Space\n401 up Space\n"                     // resume
                                       << "500 down P\n501 up P\n"                             // pause
                                       << "700 pointer-down 420 30\n701 pointer-up 420 30\n";  // resume
  const auto run =
      RunKestrinProcess("--headless --seed 3 --frames " + std::to_string(watched) + " --content " +
                            SourceContent() + " --data-dir " + Path("data") + " --input " + Path("watch.txt"),
                        120);
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::pair<std::string, long long>> toggles;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    for (const std::string what : {"Replay paused at frame ", "Replay resumed at frame "}) {
      if (line.rfind(what, 0) == 0)
        toggles.emplace_back(what.substr(7, 6), std::stoll(line.substr(what.size())));
    }
  }
  ASSERT_EQ(toggles.size(), 4u) << run.output;
  EXPECT_EQ(toggles[0].first, "paused");
  EXPECT_EQ(toggles[1].first, "resume");
  EXPECT_EQ(toggles[1].second, toggles[0].second) << "the game stood still while paused";
  EXPECT_GT(toggles[2].second, toggles[1].second) << "and went on once resumed";
  EXPECT_EQ(toggles[3].second, toggles[2].second);
  EXPECT_NE(run.output.find("Replay over: score " + std::to_string(kept->game->score) + "\n"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace kestrin
