// Hostile and broken files: a content folder, a save file, a recording or an
// input script that is damaged or made to hurt ends in one clear error
// naming the file, never in a crash, a hang or a flood of lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/app/input_script.h"
#include "platform/app/recording.h"
#include "platform/content/text_files.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test_support::MakeScratch;
using test_support::ProcessResult;
using test_support::SourceContent;

using test_support::ReadFile;

// Binary mode keeps the bytes exactly as given. The stream is a temporary, so the file is flushed
// and closed before the function returns, and a program started next sees all of it.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the first occurrence only. If `from` is missing, the test fails here instead of going
// on quietly with undamaged content. The ASSERT leaves only this function, not its caller, so the
// program is still run on the unchanged file.
void Replace(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = ReadFile(path);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << path;
  text.replace(at, from.size(), to);
  WriteFile(path, text);
}

// The program under a time limit, so that a hang fails the test instead of
// stopping the suite: a run killed by the limit has status -1.
ProcessResult RunLimited(const std::string& args) { return test_support::RunKestrinProcess(args, 30); }

// Counts newline characters, so a last line without one is not counted.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Whether `output` has the line `line`, where "<n>" stands for a number.
bool HasLine(const std::string& output, const std::string& line) {
  // Without "<n>", `head` is the whole line and an exact match is wanted. Only the first "<n>" is
  // treated as a number.
  const auto n = line.find("<n>");
  const std::string head = line.substr(0, n);
  const std::string tail = n == std::string::npos ? "" : line.substr(n + 3);
  std::istringstream lines(output);
  for (std::string l; std::getline(lines, l);) {
    if (n == std::string::npos) {
      if (l == line) return true;
      continue;
    }
    // The size test asks for at least one character between head and tail, and keeps the two from
    // overlapping, so the length taken below cannot wrap around. With head "x.txt:" and tail ":
    // bad" (11 characters), "x.txt:12: bad" has 13 and leaves "12".
    if (!l.starts_with(head) || !l.ends_with(tail) || l.size() <= head.size() + tail.size()) continue;
    const std::string digits = l.substr(head.size(), l.size() - head.size() - tail.size());
    if (digits.find_first_not_of("0123456789") == std::string::npos) return true;
  }
  return false;
}

// --- Content folders ---------------------------------------------------------

struct BrokenContent {
  const char* what;
  // Gets the root of a fresh copy of the real content, so it may change or delete anything in
  // there.
  std::function<void(const fs::path& c)> damage;
  std::string error;  // expected in the report; "<c>" is the folder, "<n>" a line number
  // The exit status expected of the --validate run. With 0 the message must still be printed, but
  // the content is accepted.
  int status = 1;     // 0: only a warning
};

// Each row breaks one thing in a copy of the real content, and the program checks that copy in a
// process of its own. Three things must hold: the exit status, the exact error line, and a report
// of three lines at most.
TEST(HostileFilesTest, BrokenContentFoldersAreOneClearErrorNamingTheFile) {
  const auto scratch = MakeScratch("kestrin_hostile");
  const BrokenContent cases[] = {
      {"a value nested 50,000 deep",
       [](const fs::path& c) {
         // Every bracket opened is closed again, so the depth alone is at fault. The error is
         // expected at column 278, long before the 50,000th bracket: the reader has to give up at
         // its limit instead of following the nesting down.
         Replace(c / "templates/bomb.json", R"("MassDriver": {})",
                 R"("MassDriver": {"x": )" + std::string(50000, '[') + std::string(50000, ']') + "}");
       },
       "<c>/templates/bomb.json: line 6, column 278: values nest more than 256 deep"},
      {"a link loop among the templates",
       [](const fs::path& c) { fs::create_symlink("loop.json", c / "templates/loop.json"); },
       "<c>/templates/loop.json: cannot be read (Too many levels of symbolic links)"},
      {"a link loop among the level texts",
       [](const fs::path& c) { fs::create_symlink("loop.txt", c / "levels/loop.txt"); },
       "<c>/levels/loop.txt: cannot be read (Too many levels of symbolic links)"},
      {"a link loop in the art",
       [](const fs::path& c) { fs::create_symlink("loop.txt", c / "art/loop.txt"); },
       "<c>/art/loop.txt: cannot be read (Too many levels of symbolic links)"},
      {"a FIFO as the build list",
       [](const fs::path& c) {
         // mkfifo fails on a path that exists, so the real file goes first. Opening a FIFO for
         // reading normally waits for a writer, and none ever comes here; the program has to look
         // at the kind of file before it opens it, or the time limit ends the run.
         fs::remove(c / "scenes/build.json");
         ::mkfifo((c / "scenes/build.json").c_str(), 0644);
       },
       "<c>/scenes/build.json: cannot be read (not a regular file (a FIFO))"},
      {"a FIFO as physics.json",
       [](const fs::path& c) {
         fs::remove(c / "physics.json");
         ::mkfifo((c / "physics.json").c_str(), 0644);
       },
       "<c>/physics.json: cannot be read (not a regular file (a FIFO))"},
      {"a FIFO as a listed scene",
       [](const fs::path& c) {
         fs::remove(c / "scenes/game.json");
         ::mkfifo((c / "scenes/game.json").c_str(), 0644);
       },
       "<c>/scenes/game.json: cannot be read (not a regular file (a FIFO))"},
      {"a FIFO as a template", [](const fs::path& c) { ::mkfifo((c / "templates/zz.json").c_str(), 0644); },
       "<c>/templates/zz.json: cannot be read (not a regular file (a FIFO))"},
      {"a template far larger than any real one",
       [](const fs::path& c) {
         std::string big = R"({"name": "Big", "components": {"MassDriver": {"x": [)";
         big.reserve(9u << 20);
         while (big.size() < (9u << 20)) big += "1,";
         // The ending supplies the last number and closes the array and the three objects around
         // it, so the file is well-formed JSON and only its size can be refused.
         WriteFile(c / "templates/big.json", big + "1]}}}");
       },
       "<c>/templates/big.json: cannot be read (larger than 8 MB)"},
      // Content that would load and then misbehave.
      {"a bomb whose burst is a bomb",
       [](const fs::path& c) {
         // The smallest loop of its kind, a template that names itself, which is why the expected
         // chain is just "Bomb -> Bomb".
         Replace(c / "templates/bomb.json", R"("explosion_prefab": "BombBurst")",
                 R"("explosion_prefab": "Bomb")");
       },
       "<c>/templates/bomb.json: ExplosionMaker/explosion_prefab: \"Bomb\" leaves itself again when it goes "
       "(Bomb -> Bomb): its objects would multiply"},
      {"an empty build list",
       [](const fs::path& c) { WriteFile(c / "scenes/build.json", R"({"scenes": []})"); },
       "<c>/scenes/build.json: /scenes: the build list names no scene (the game starts with the first)"},
      {"a box of negative size",
       [](const fs::path& c) { Replace(c / "templates/bomb.json", "[0.24, 0.4]", "[-1, 0.4]"); },
       "<c>/templates/bomb.json: /components/BoxArea/size: item 0: expected a value from 0.001 to 1000, got "
       "-1"},
      {"a box of no size",
       [](const fs::path& c) { Replace(c / "templates/bomb.json", "[0.24, 0.4]", "[0.24, 0]"); },
       "<c>/templates/bomb.json: /components/BoxArea/size: item 1: expected a value from 0.001 to 1000, got "
       "0"},
      {"a box too large for a float",
       [](const fs::path& c) { Replace(c / "templates/bomb.json", "[0.24, 0.4]", "[1e300, 0.4]"); },
       "<c>/templates/bomb.json: /components/BoxArea/size: item 0: expected a value from 0.001 to 1000, got "
       "1e+300"},
      {"a camera of no size",
       [](const fs::path& c) {
         Replace(c / "scenes/game.json", R"("orthographic_size": 8)", R"("orthographic_size": 0)");
       },
       "<c>/scenes/game.json: /objects/0/components/Camera/orthographic_size: expected a value from 0.01 to "
       "1000, "
       "got 0"},
      {"a button that loads no scene",
       [](const fs::path& c) {
         Replace(c / "scenes/game.json", R"("sceneName": "Splash")", R"("sceneName": "Nowhere")");
       },
       "<c>/scenes/game.json: object \"ExitEntry\": SceneLoader/sceneName: no scene named \"Nowhere\" in the "
       "build list"},
      {"two scenes of one name",
       [](const fs::path& c) {
         // Practice takes the name that Game already has. The error is expected on practice.json
         // and points to game.json as the first holder of the name.
         Replace(c / "scenes/practice.json", R"("name": "Practice")", R"("name": "Game")");
       },
       "<c>/scenes/practice.json: /name: a scene named \"Game\" already exists in <c>/scenes/game.json"},
      {"a build list naming a file outside the content",
       [](const fs::path& c) {
         // The first entry is a proper scene, so the error must name the entry at fault,
         // /scenes/1, and not just the list.
         WriteFile(c / "scenes/build.json", R"({"scenes": ["splash.json", "../../../../../../etc/passwd"]})");
       },
       "<c>/scenes/build.json: /scenes/1: \"../../../../../../etc/passwd\" leaves the scenes folder (name a "
       "file "
       "inside it)"},
      // Messages name the file that is at fault, in the folder given.
      {"a level text of another content folder",
       [](const fs::path& c) { std::ofstream(c / "levels/dynamic.txt", std::ios::app) << "bogus"; },
       "<c>/levels/dynamic.txt:<n>: WARNING!!! Unknown enemy type vessikbogus", 0},
      {"no physics.json", [](const fs::path& c) { fs::remove(c / "physics.json"); },
       "<c>/physics.json: missing (the physics layers that objects name)"},
      {"a folder among the templates",
       [](const fs::path& c) { fs::create_directory(c / "templates/zz.json"); },
       "<c>/templates/zz.json: cannot be read (a folder, not a file)"},
      {"a dangling link among the templates",
       [](const fs::path& c) { fs::create_symlink("gone.json", c / "templates/zz.json"); },
       "<c>/templates/zz.json: cannot be read (no such file)"},
      {"no art folder", [](const fs::path& c) { fs::remove_all(c / "art"); },
       "<c>/art: missing (the folder of the art that templates and scenes name)"},
  };
  for (const BrokenContent& broken : cases) {
    SCOPED_TRACE(broken.what);
    const fs::path c = scratch / "content";
    // Each row starts from undamaged content. The old copy must go first: fs::copy with these
    // options reports an error for a file that already exists, and damage from the row before
    // would otherwise remain.
    fs::remove_all(c);
    fs::copy(SourceContent(), c, fs::copy_options::recursive);
    broken.damage(c);
    const ProcessResult r = RunLimited("--validate --content " + c.string());
    EXPECT_EQ(r.status, broken.status) << r.output;
    std::string error = broken.error;
    // Fills in every "<c>", since a message may name two files, as the one about two scenes of one
    // name does. The search starts over after each replacement and ends because the folder's path
    // has no "<c>" in it.
    for (auto at = error.find("<c>"); at != std::string::npos; at = error.find("<c>"))
      error.replace(at, 3, c.string());
    EXPECT_TRUE(HasLine(r.output, error)) << error << "\n" << r.output;
    // The right line is not enough: one fault must not set off a flood of follow-up errors.
    EXPECT_LE(Lines(r.output), 3u) << r.output;
  }
  fs::remove_all(scratch);
}

// --- The save file -------------------------------------------------------------

TEST(HostileFilesTest, AFifoAsTheSaveFileDoesNotHangTheGame) {
  const auto scratch = MakeScratch("kestrin_hostile");
  // The FIFO sits at the save file's own path in the data folder, so the game meets it when it
  // loads its saved values. The run must still finish its 60 frames with status 0 and say why the
  // file was not used.
  fs::create_directories(scratch / "data");
  ::mkfifo((scratch / "data/kestrin-save.json").c_str(), 0644);
  const ProcessResult r = RunLimited("--headless --frames 60 --content " + SourceContent() + " --data-dir " +
                                     (scratch / "data").string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("kestrin-save.json is unreadable (not a regular file)"), std::string::npos)
      << r.output;
  fs::remove_all(scratch);
}

// One bad value costs that value only: the high score and every other sound
// value stay, in memory and on disk, and the file as it was is kept aside.
TEST(HostileFilesTest, ABadSavedValueIsSetAsideAndTheRestKept) {
  const auto scratch = MakeScratch("kestrin_hostile");
  const fs::path file = scratch / "kestrin-save.json";
  // Two values are sound. "two" is a string, 1e3 is a whole number but not written as an integer,
  // and 99999999999 is beyond the largest 32-bit int, 2147483647.
  const std::string damaged =
      R"({"highscore": 51200, "player_count": "two", "mute": 1, "music_volume": 1e3, "effects_volume": 99999999999})";
  WriteFile(file, damaged);
  Log::SetEcho(false);
  Log::Clear();
  {
    // The inner scope ends this store before another one opens the file, so the check after it
    // sees what is on disk and not what this store holds in memory.
    KeyValueStore store(file);
    EXPECT_EQ(store.values(), (std::map<std::string, int>{{"highscore", 51200}, {"mute", 1}}));
  }
  EXPECT_EQ(KeyValueStore(file).values(), (std::map<std::string, int>{{"highscore", 51200}, {"mute", 1}}))
      << "the kept values are on disk for the next start";
  std::vector<fs::path> aside;
  // The copy's name has a varying ending after "corrupt-", so it is found by its prefix.
  for (const auto& entry : fs::directory_iterator(scratch)) {
    if (entry.path().filename().string().starts_with("kestrin-save.json.corrupt-"))
      aside.push_back(entry.path());
  }
  // Exactly one copy, although the file was opened twice: the second start found a sound file and
  // set nothing aside. The single log line below shows the same.
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), damaged);
  ASSERT_EQ(Log::Lines().size(), 1u);
  // The faults are expected in the alphabetical order of their keys, not in the order of the file,
  // where player_count comes first.
  EXPECT_NE(Log::Lines()[0].find(
                "is unreadable in part (value of \"effects_volume\" is out of range; value of "
                "\"music_volume\" is not an integer; value of \"player_count\" is not an integer)"),
            std::string::npos)
      << Log::Lines()[0];
  fs::remove_all(scratch);
}

// --- Recordings and input scripts ------------------------------------------------

// A file of nothing but bad lines reports its first ones and a count, as the
// content checks do, not one line each.
TEST(HostileFilesTest, RecordingsAndScriptsCapTheirErrors) {
  // The header is sound, so the 100,000 lines after it are the only errors to count.
  std::string recording = "kestrin-recording 1\nseed 1\nscene Game\n";
  std::string script;
  for (int i = 0; i < 100000; ++i) {
    recording += "bogus line\n";
    script += "bogus line\n";
  }
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseRecording(recording, "r.rec", errors));
  // The list holds the errors shown and one summary line. With 100,000 bad lines and 50 shown,
  // 99,950 are left for the count.
  ASSERT_EQ(errors.size(), kErrorsShownPerFile + 1);
  EXPECT_EQ(errors.back(), "r.rec: 99950 more errors not shown");

  // Emptied so that the size and the first line checked below belong to the script alone.
  errors.clear();
  ParseInputScript(script, "in.txt", errors);
  ASSERT_EQ(errors.size(), kErrorsShownPerFile + 1);
  EXPECT_EQ(errors.front(), "in.txt:1: expected a frame number, not 'bogus'");
  EXPECT_EQ(errors.back(), "in.txt: 99950 more errors not shown");
}

// Words from a script go into messages that a terminal may show, so control bytes must come out as
// visible \x escapes and long words must be cut.
TEST(HostileFilesTest, ScriptWordsAreShownPrintableAndShort) {
  struct Case {
    std::string line;
    std::string error;
  };
  // The first number is the largest signed 64-bit value: it can still be read as a number, so the
  // limit on a run's length has to refuse it. The second row holds an escape and a bell byte. The
  // third has ten million letters, of which 64 are shown, followed by the full count.
  const Case cases[] = {
      {"9223372036854775807 down Space",
       "in.txt:1: frame 9223372036854775807 is beyond the longest run (1000000000 frames)"},
      {"1 down Sp\x1b[31mace\x07", "in.txt:1: unknown key 'Sp\\x1b[31mace\\x07'"},
      {"1 down " + std::string(10'000'000, 'A'),
       "in.txt:1: unknown key '" + std::string(64, 'A') + "... (10000000 characters)'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // A line with an error adds no event, so the result is empty. The whole error list is compared
    // below, so a second message for the same line would fail the test too.
    EXPECT_TRUE(ParseInputScript(c.line + "\n", "in.txt", errors).empty());
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
  }
}

// What the command line echoes of a scene name is printable too.
TEST(HostileFilesTest, CommandLineWordsAreShownPrintable) {
  // The single quotes keep the scene name, with its raw escape byte and its bracket, one unchanged
  // argument.
  const ProcessResult r =
      RunLimited("--headless --frames 1 --content " + SourceContent() + " --scene 'Ga\x1b[31mme'");
  // An unknown scene name ends with status 2, unlike the 1 of the broken content above. The output
  // is compared whole, so nothing else may be printed.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "kestrin: no scene named 'Ga\\x1b[31mme' in the build list\n");
}

}  // namespace
}  // namespace kestrin
