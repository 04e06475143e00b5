// Recorded games: a replay reproduces the game byte for byte (the log and
// the final dump), a replay of a game that has changed names the first
// frame where it differs, and the recording CI keeps still plays as
// recorded with the shipped content.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test_support::MakeScratch;
using test_support::RunKestrinProcess;
using test_support::SourceContent;

using test_support::ReadFile;

// The game's own lines: without the program's ("kestrin: ...") and the
// autopilot's summary.
std::string GameLog(const std::string& output) {
  std::istringstream in(output);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("kestrin:", 0) == 0 || line.rfind("Autopilot:", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch = MakeScratch("kestrin_replay"); }
  void TearDown() override { fs::remove_all(scratch); }
  std::string Path(const std::string& name) const { return (scratch / name).string(); }
  // Records 40 s of the autopilot's game with some of the player's own
  // keys and a drag on top (a pause, a resume, a finger).
  test_support::ProcessResult Record() {
    std::ofstream(scratch / "input.txt")
        << "300 down Escape\n301 up Escape\n400 down Escape\n401 up Escape\n"
           "900 touch-down 225 500\n930 touch-move 150 480\n960 touch-up 150 480\n";
    return RunKestrinProcess("--headless --autopilot --seed 21 --frames 2400 --content " + SourceContent() +
                             " --data-dir " + Path("data") + " --input " + Path("input.txt") + " --record " +
                             Path("game.rec") + " --dump " + Path("recorded.json"));
  }
  fs::path scratch;
};

TEST_F(ReplayTest, AReplayReproducesTheLogAndTheFinalDump) {
  const auto recorded = Record();
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const auto replayed = RunKestrinProcess("--headless --replay " + Path("game.rec") + " --content " +
                                          SourceContent() + " --dump " + Path("replayed.json") + " --check");
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("matched the recording for 2400 frames"), std::string::npos)
      << replayed.output;
  const std::string a = ReadFile(scratch / "recorded.json");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == ReadFile(scratch / "replayed.json")) << "the final dumps differ";
  EXPECT_EQ(GameLog(recorded.output), GameLog(replayed.output));
  EXPECT_FALSE(GameLog(recorded.output).empty());
}

TEST_F(ReplayTest, AChangedGameIsCaughtAtTheFirstCheckThatDiffers) {
  ASSERT_EQ(Record().status, 0);
  // The player's Escape at frame 130, which the recorded game never had,
  // opens the pause menu: the checks at 60 and 120 still match, 180 not.
  std::istringstream in(ReadFile(scratch / "game.rec"));
  std::string changed;
  bool inserted = false;
  for (std::string line; std::getline(in, line);) {
    long long frame = -1;
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) frame = std::stoll(line);
    if (line.rfind("check ", 0) == 0) frame = std::stoll(line.substr(6));
    if (!inserted && frame > 130) {
      changed += "130 key-down Escape\n131 key-up Escape\n";
      inserted = true;
    }
    changed += line + "\n";
  }
  std::ofstream(scratch / "changed.rec") << changed;
  const auto r = RunKestrinProcess("--headless --replay " + Path("changed.rec") + " --content " +
                                   SourceContent() + " --check");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("diverged from the recording at frame 180"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(it still matched at frame 120)"), std::string::npos) << r.output;
  // Without --check the replay plays on and only says so.
  const auto watched =
      RunKestrinProcess("--headless --replay " + Path("changed.rec") + " --content " + SourceContent());
  EXPECT_EQ(watched.status, 0) << watched.output;
  EXPECT_NE(watched.output.find("diverged from the recording at frame 180"), std::string::npos);
}

TEST_F(ReplayTest, OtherContentOrAnotherGameVersionIsNamedAtOnce) {
  ASSERT_EQ(Record().status, 0);
  const fs::path other = scratch / "content";
  fs::copy(SourceContent(), other, fs::copy_options::recursive);
  // One byte more in a template (a line break at its end): the content is
  // no longer the recorded one, though it plays the same.
  const fs::path pellun = other / "templates/enemies/pellun.json";
  std::string text = ReadFile(pellun);
  ASSERT_NE(text.find('}'), std::string::npos);
  std::ofstream(pellun, std::ios::binary) << text << "\n";
  std::string rec = ReadFile(scratch / "game.rec");
  const auto at = rec.find("game-version ");
  ASSERT_NE(at, std::string::npos);
  rec.replace(at, rec.find('\n', at) - at, "game-version 0.0.1");
  std::ofstream(scratch / "other.rec") << rec;
  const auto r = RunKestrinProcess("--headless --replay " + Path("other.rec") + " --content " +
                                   other.string() + " --check --frames 1");
  EXPECT_NE(r.output.find("other.rec was recorded by Kestrin 0.0.1; this is Kestrin "), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("other.rec was recorded with other content than " + other.string()),
            std::string::npos)
      << r.output;
  // The same content says nothing of the kind.
  const auto same = RunKestrinProcess("--headless --replay " + Path("game.rec") + " --content " +
                                      SourceContent() + " --check --frames 1");
  EXPECT_EQ(same.output.find("other content"), std::string::npos) << same.output;
  EXPECT_EQ(same.output.find("recorded by Kestrin"), std::string::npos) << same.output;
}

TEST_F(ReplayTest, AnUnreadableRecordingIsRefused) {
  std::ofstream(scratch / "bad.rec") << "kestrin-recording 1\nseed 1\nscene Game\n12 key-down Banana\n";
  const auto r = RunKestrinProcess("--headless --replay " + Path("bad.rec"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("bad.rec:4: expected 'key-down <Key>'"), std::string::npos) << r.output;
  const auto missing = RunKestrinProcess("--headless --replay " + Path("none.rec"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("cannot read the recording"), std::string::npos) << missing.output;
}

// The recording CI replays: three minutes of the autopilot's game on the
// shipped content. A change that alters play makes it fail; when that is
// meant, re-record it.
TEST(RecordedGameTest, TheShippedGamePlaysAsRecorded) {
  const std::string recording = std::string(KESTRIN_SOURCE_DIR) + "/tests/recordings/autopilot_game.rec";
  ASSERT_TRUE(fs::exists(recording)) << recording;
  const auto r =
      RunKestrinProcess("--headless --replay " + recording + " --content " + SourceContent() + " --check");
  EXPECT_EQ(r.status, 0)
      << r.output
      << "\nThe shipped game no longer plays as tests/recordings/autopilot_game.rec recorded it."
         "\nIf your change is meant to alter play (content, rules, the autopilot), re-record it"
         " with scripts/record-replay.sh and commit the new recording with the change"
         " (docs/replays.md).";
}

// The same game flown again: the autopilot makes the recorded choices,
// key for key. A faster look-ahead must keep every decision; this fails on
// the first that changes (a change to play fails the test above as well).
TEST(RecordedGameTest, TheAutopilotFliesTheRecordedGameAgain) {
  const fs::path scratch = MakeScratch("kestrin_refly");
  const std::string recorded = std::string(KESTRIN_SOURCE_DIR) + "/tests/recordings/autopilot_game.rec";
  const std::string again = (scratch / "again.rec").string();
  const auto r =
      RunKestrinProcess("--headless --autopilot --seed 2026 --frames 10800 --content " + SourceContent() +
                        " --data-dir " + (scratch / "data").string() + " --record " + again);
  ASSERT_EQ(r.status, 0) << r.output;
  // Every line but the date of recording.
  auto lines = [](const std::string& path) {
    std::istringstream in(ReadFile(path));
    std::vector<std::string> kept;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("date ", 0) != 0) kept.push_back(line);
    }
    return kept;
  };
  const std::vector<std::string> want = lines(recorded), got = lines(again);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(end)", g = i < got.size() ? got[i] : "(end)";
    ASSERT_EQ(g, w) << "line " << i + 1 << " (the date left out) of the autopilot's game differs from "
                    << "tests/recordings/autopilot_game.rec; if play or the autopilot changed on purpose, "
                       "re-record it with scripts/record-replay.sh";
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace kestrin
