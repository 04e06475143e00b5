// The kestrin program as a player or CI calls it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/version.h"
#include "support/shipped_game.h"

namespace {

namespace fs = std::filesystem;

using kestrin::test_support::RunKestrinProcess;

// Every test gets its own scratch directory, made before its body and removed whole afterwards, so
// scene dumps and altered content copies placed there do not carry over into another test.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch = kestrin::test_support::MakeScratch("kestrin_cli"); }
  void TearDown() override { fs::remove_all(scratch); }
  std::string Content() const { return kestrin::test_support::SourceContent(); }
  // Points the player data at the scratch directory, so a run started with these options is given
  // no data left by an earlier test. The directory is passed by name only; nothing here creates
  // it.
  std::string Common() const {
    return "--headless --content " + Content() + " --data-dir " + (scratch / "data").string();
  }
  fs::path scratch;
};

TEST_F(CliTest, HeadlessRunStopsAfterItsFramesAndDumpsTheScene) {
  const fs::path dump = scratch / "scene.json";
  const kestrin::test_support::ProcessResult r =
      RunKestrinProcess(Common() + " --frames 60 --seed 1 --dump " + dump.string());
  // Stops the test here on failure: without a finished run there may be no dump, and parsing an
  // unreadable stream throws, which would hide the program's own output.
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dump);
  const auto json = nlohmann::json::parse(in);
  EXPECT_EQ(json["frame"], 60);
  EXPECT_TRUE(json["scene"].is_string());
  ASSERT_TRUE(json["objects"].is_array());
  // Guards the index below. The document is const, so reading element 0 of an empty array would be
  // undefined instead of creating an element.
  ASSERT_FALSE(json["objects"].empty());
  const auto& first = json["objects"][0];
  for (const char* key : {"name", "tag", "layer", "active", "position", "components", "children"}) {
    EXPECT_TRUE(first.contains(key)) << key;
  }
}

TEST_F(CliTest, ShippedContentIsValid) {
  const kestrin::test_support::ProcessResult r = RunKestrinProcess("--validate --content " + Content());
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(CliTest, BrokenContentIsRefusedWithFileAndPath) {
  const fs::path copy = scratch / "content";
  // Works on a full copy, so the damage below never touches the shipped content that the other
  // tests read.
  fs::copy(Content(), copy, fs::copy_options::recursive);
  // Break one field of the first scene in the build list.
  std::ifstream build_in(copy / "scenes" / "build.json");
  // The ordered variant keeps keys in file order, so writing the scene back does not sort them.
  const auto build = nlohmann::ordered_json::parse(build_in);
  const std::string scene_file = build["scenes"][0];
  std::ifstream scene_in(copy / "scenes" / scene_file);
  auto scene = nlohmann::ordered_json::parse(scene_in);
  // Closes the reader before the same file is opened again for writing, which truncates it.
  scene_in.close();
  // Indexing a non-const document inserts the missing key, so this adds one component with an
  // empty body and leaves the object's other components in place.
  scene["objects"][0]["components"]["NoSuchComponent"] = nlohmann::ordered_json::object();
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the
  // processes started below read the complete file.
  std::ofstream(copy / "scenes" / scene_file) << scene.dump(2);

  // The message is built from the file, the JSON pointer to the bad key and the reason. Both runs
  // below must contain this same text, whether content is only validated or about to be played.
  const std::string expected = copy.string() + "/scenes/" + scene_file +
                               ": /objects/0/components/NoSuchComponent: unknown component "
                               "\"NoSuchComponent\"";
  const kestrin::test_support::ProcessResult validate =
      RunKestrinProcess("--validate --content " + copy.string());
  EXPECT_NE(validate.status, 0);
  EXPECT_NE(validate.output.find(expected), std::string::npos) << validate.output;

  const kestrin::test_support::ProcessResult play =
      RunKestrinProcess("--headless --frames 10 --content " + copy.string());
  EXPECT_NE(play.status, 0) << "the game refuses to start on broken content";
  EXPECT_NE(play.output.find(expected), std::string::npos) << play.output;
}

// A NUL byte or another control character read from a broken file is shown,
// not allowed to cut the message short or reach the terminal.
TEST_F(CliTest, ControlCharactersInBrokenFilesAreShownInTheirMessages) {
  const fs::path copy = scratch / "content";
  fs::copy(Content(), copy, fs::copy_options::recursive);
  constexpr char kLine[] = "bogus\0line\x1b[2J 1\n";  // its NUL is part of the line
  // The explicit length keeps the embedded NUL; building the string from the pointer alone would
  // stop after "bogus". One is subtracted to leave out the literal's own terminator. Appending
  // keeps the file's existing lines as they were.
  std::ofstream(copy / "sound" / "effects.txt", std::ios::app) << std::string(kLine, sizeof kLine - 1);
  const kestrin::test_support::ProcessResult r = RunKestrinProcess("--validate --content " + copy.string());
  EXPECT_NE(r.status, 0);
  // The doubled backslashes make this look for the visible text \x00 and \x1b, four characters
  // each, not for the raw bytes. The quote closes before " 1", so only the first word of the line
  // is shown.
  EXPECT_NE(r.output.find("unknown sound line 'bogus\\x00line\\x1b[2J' (expected"), std::string::npos)
      << r.output;
}

TEST_F(CliTest, BadCommandLinesExitWithTwo) {
  for (const char* args : {"--bogus", "--frames x", "--scene NoSuchScene --headless"}) {
    const kestrin::test_support::ProcessResult r =
        RunKestrinProcess(std::string(args) + " --content " + Content());
    EXPECT_EQ(r.status, 2) << args << ": " << r.output;
    // Exactly one newline means the complaint is a single line, with no usage text or second error
    // after it.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << ": " << r.output;
  }
}

// One version number: --version prints the build's, and the title's build
// label (a value of the splash scene) shows the same, so a new version is
// never shipped with the old label.
TEST_F(CliTest, VersionIsTheBuildsAndTheTitleShowsIt) {
  const kestrin::test_support::ProcessResult r = RunKestrinProcess("--version");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, std::string("kestrin ") + kestrin::GameVersion() + "\n");

  std::ifstream in(fs::path(Content()) / "scenes" / "splash.json");
  const auto scene = nlohmann::json::parse(in);
  std::string label;
  for (const auto& object : scene["objects"]) {
    // Objects without components get an empty object, so the lookup below simply finds nothing.
    // The returned temporary lives as long as this reference. Only the scene's top-level objects
    // are searched, not their children.
    const auto& components = object.value("components", nlohmann::json::object());
    if (components.contains("VersionController")) label = components["VersionController"]["version"];
  }
  EXPECT_EQ(label, kestrin::GameVersion()) << "set the splash scene's VersionController version to the "
                                              "project version in CMakeLists.txt";
}

}  // namespace
