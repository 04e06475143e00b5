/*
 * Checks how level texts become spawn tables and which messages broken texts give. One table of
 * cases runs through load and Parse and compares areas, keys, lists and log lines; a second runs
 * broken texts through Validate and Parse, which differ in how much they refuse. Expected tables
 * hold plain lists, so the Plain helpers first copy the loader's shared lists out by value. Single
 * tests then cover reloading, list ownership, the keyword table, the length and error limits, and
 * the check over a whole content set. The last one reads the shipped texts from the source tree.
 */
#include "level/level_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/log.h"

namespace kestrin {
namespace {

using S = SpawnStruct;
using SegmentAreas = std::map<int, std::map<int, EnemyTypeList>>;
using PinpointAreas = std::map<int, std::map<PinpointKey, EnemyTypeList>>;

// Copies each list out from behind its shared pointer, since comparing the pointers would compare
// addresses and not contents. Taking out[area] before the inner loop creates the area even when
// its table is empty, so the cases can tell an empty area 1 from a missing one.
SegmentAreas Plain(const std::map<int, SegmentTable>& data) {
  SegmentAreas out;
  for (const auto& [area, table] : data) {
    auto& plain = out[area];
    for (const auto& [segment, kinds] : table) plain[segment] = *kinds;
  }
  return out;
}

// Does the same for pinpoint tables, whose keys are pairs of floats. The keys are copied
// unchanged, so an expected key must be written as the float the text rounds to.
PinpointAreas Plain(const std::map<int, PinpointTable>& static_data) {
  PinpointAreas out;
  for (const auto& [area, table] : static_data) {
    auto& plain = out[area];
    for (const auto& [key, kinds] : table) plain[key] = *kinds;
  }
  return out;
}

// Ends in a blank because the item is appended straight after it. An empty item, as between the
// commas of "pellun,, vessik", therefore logs exactly this text with nothing behind it.
const std::string kUnknown = "WARNING!!! Unknown enemy type ";

// Gives a test an empty log for its lifetime, because the tests compare all of Log::Lines() and a
// line left by an earlier test would fail them. It must be created before the load. On the way out
// echo is switched on, whatever it was before.
class LogCapture {
 public:
  LogCapture() {
    Log::SetEcho(false);
    Log::Clear();
  }
  ~LogCapture() {
    Log::Clear();
    Log::SetEcho(true);
  }
};

// --- Texts that load: tables and log lines ----------------------------------

struct LoadCase {
  const char* name;
  std::string text;
  // Chooses the form the text is read in, and with it which of the two expected tables is filled.
  // The other one stays empty in the case and is compared too.
  bool is_pinpoint;
  SegmentAreas segments;
  PinpointAreas pinpoints;
  // The whole log in order, one line per unknown item. An empty list demands that nothing is
  // logged.
  std::vector<std::string> log;
};

// GoogleTest finds this by its argument type and prints the case name in failure messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

const std::vector<LoadCase>& LoadCases() {
  // Lines that fit no pattern are dropped without a message: of "1:pellun", "2 : vessik", "3:
  // quarn" and "4: plennet", just the last has its colon right after the key and a single blank
  // behind it. An entry whose items are all unknown still keeps its key with an empty list. In the
  // single precision case 16777217 is 2^24 + 1, which a float cannot hold, so the key becomes
  // 16777216.
  static const std::vector<LoadCase> cases = {
      {"SpawnerExample",
       "area_1\n3: pellun, vessik\n40: clear\narea_2\n0: quarn",
       false,
       {{1, {{3, {S::pellun, S::vessik}}, {40, {S::clear}}}}, {2, {{0, {S::quarn}}}}},
       {},
       {}},
      {"PinpointExample",
       "1.5,230: brumel\n0,512.25: nibbet, randomize_x",
       true,
       {},
       {{1, {{{1.5f, 230.0f}, {S::brumel}}, {{0.0f, 512.25f}, {S::nibbet, S::randomize_x}}}}},
       {}},
      {"NoHeaderPutsAllInArea1",
       "1: pellun\n2: vessik",
       false,
       {{1, {{1, {S::pellun}}, {2, {S::vessik}}}}},
       {},
       {}},
      {"EmptyTextHasArea1", "", false, {{1, {}}}, {}, {}},
      {"EmptyPinpointTextHasArea1", "", true, {}, {{1, {}}}, {}},
      {"FirstHeaderForOtherAreaLeavesArea1Empty",
       "area_3\n1: pellun",
       false,
       {{1, {}}, {3, {{1, {S::pellun}}}}},
       {},
       {}},
      {"RepeatedHeaderOfCurrentAreaContinuesIt",
       "area_2\narea_2\n1: pellun\narea_2\n2: quarn",
       false,
       {{1, {}}, {2, {{1, {S::pellun}}, {2, {S::quarn}}}}},
       {},
       {}},
      // " # area_4" is a header (no "#" in the first column); "#area_5" is a
      // comment; the first match on a line names the area.
      {"HeaderAnywhereAndCommentOnlyInFirstColumn",
       "go to area_2 now\n1: pellun\n#area_5\n # area_4\n2: vessik\nxarea_6 area_7\n3: quarn",
       false,
       {{1, {}}, {2, {{1, {S::pellun}}}}, {4, {{2, {S::vessik}}}}, {6, {{3, {S::quarn}}}}},
       {},
       {}},
      {"EntryNeedsOneBlankAfterColon",
       "1:pellun\n2 : vessik\n3:  quarn\n4: plennet\nsome words",
       false,
       {{1, {{4, {S::plennet}}}}},
       {},
       {}},
      {"SignedAndPaddedKeys",
       "  +7: pellun\n-1: quarn\n\t12: nibbet",
       false,
       {{1, {{-1, {S::quarn}}, {7, {S::pellun}}, {12, {S::nibbet}}}}},
       {},
       {}},
      // The pattern matches "4: pellun" but the key is what precedes the
      // first colon, and the items sit between the first and second colon.
      {"KeyIsTextBeforeFirstColon",
       "3 :x, 4: pellun",
       false,
       {{1, {{3, {}}}}},
       {},
       {kUnknown + "x", kUnknown + "4"}},
      {"KeywordsAreCaseSensitive",
       "1: Pellun, vessik",
       false,
       {{1, {{1, {S::vessik}}}}},
       {},
       {kUnknown + "Pellun"}},
      {"EmptyItemsWarnWithNothingAfter",
       "1: pellun,, vessik,",
       false,
       {{1, {{1, {S::pellun, S::vessik}}}}},
       {},
       {kUnknown, kUnknown}},
      {"EntryWithoutKnownItemsKeepsEmptyList", "7: bogus", false, {{1, {{7, {}}}}}, {}, {kUnknown + "bogus"}},
      {"PinpointEntryWithoutKnownItemsKeepsEmptyList",
       "1,2: Quarn,",
       true,
       {},
       {{1, {{{1.0f, 2.0f}, {}}}}},
       {kUnknown + "Quarn", kUnknown}},
      {"DirectivesAreOrdinaryItemsAnywhere",
       "1: clear, pellun, from_below, randomize_x",
       false,
       {{1, {{1, {S::clear, S::pellun, S::from_below, S::randomize_x}}}}},
       {},
       {}},
      {"TextAfterSecondColonIgnored", "5: pellun: quarn", false, {{1, {{5, {S::pellun}}}}}, {}, {}},
      {"RepeatedKeywordKeptTwice", "6: pellun, pellun", false, {{1, {{6, {S::pellun, S::pellun}}}}}, {}, {}},
      {"ItemsTrimmedOfWhiteSpace",
       "6: pellun \t,\tsecret_life_up  \v",
       false,
       {{1, {{6, {S::pellun, S::secret_life_up}}}}},
       {},
       {}},
      // "\r\n" is one separator; "\n\r" is two and leaves a blank line.
      {"AllLineSeparatorsAndBlankLines",
       "1: pellun\r\n2: vessik\r3: quarn\n\r4: nibbet\n\n   \t\n",
       false,
       {{1, {{1, {S::pellun}}, {2, {S::vessik}}, {3, {S::quarn}}, {4, {S::nibbet}}}}},
       {},
       {}},
      {"SameSegmentInDifferentAreas",
       "1: pellun\narea_2\n1: quarn",
       false,
       {{1, {{1, {S::pellun}}}}, {2, {{1, {S::quarn}}}}},
       {},
       {}},
      {"PinpointKeyPartsAndBlanks",
       "# comment\n  -0.5 , 30 : quarn\n1,2,junk: pellun\n.25,3.: nibbet\n+4,-7: askel\narea_2\n1,2: hullock",
       true,
       {},
       {{1,
         {{{-0.5f, 30.0f}, {S::quarn}},
          {{1.0f, 2.0f}, {S::pellun}},
          {{0.25f, 3.0f}, {S::nibbet}},
          {{4.0f, -7.0f}, {S::askel}}}},
        {2, {{{1.0f, 2.0f}, {S::hullock}}}}},
       {}},
      {"PinpointHeaderWinsOverEntry",
       "1,2: pellun area_3\n4,5: quarn",
       true,
       {},
       {{1, {}}, {3, {{{4.0f, 5.0f}, {S::quarn}}}}},
       {}},
      {"PinpointKeysAreSinglePrecision",
       "0.1,1: pellun\n0,16777217: quarn",
       true,
       {},
       {{1, {{{0.1f, 1.0f}, {S::pellun}}, {{0.0f, 16777216.0f}, {S::quarn}}}}},
       {}},
  };
  return cases;
}

class LevelLoaderLoadTest : public ::testing::TestWithParam<LoadCase> {};

// Runs each text twice, through a loader object that writes to the log and through the static
// Parse that returns its findings, and expects the same tables from both.
TEST_P(LevelLoaderLoadTest, BuildsTablesAndLogsUnknownItems) {
  const LoadCase& c = GetParam();
  LogCapture capture;
  LevelLoader loader;
  loader.load(TextAsset{"levels/case.txt", c.text}, c.is_pinpoint);

  // Both tables are checked whatever the form, so entries that land in the wrong one fail the
  // case.
  EXPECT_EQ(Plain(loader.ld.data), c.segments);
  EXPECT_EQ(Plain(loader.ld.static_data), c.pinpoints);
  EXPECT_EQ(Log::Lines(), c.log);

  const LevelLoader::ParseResult parsed = LevelLoader::Parse(c.text, c.is_pinpoint, "case.txt");
  EXPECT_EQ(parsed.errors, std::vector<std::string>{});
  // One warning per logged line. The numbers are compared here, not the wording.
  EXPECT_EQ(parsed.warnings.size(), c.log.size());
  EXPECT_EQ(Plain(parsed.descriptor.data), c.segments);
  EXPECT_EQ(Plain(parsed.descriptor.static_data), c.pinpoints);
}

// The case name becomes part of the test name, so it must be unique within the table and made of
// letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Cases, LevelLoaderLoadTest, ::testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The two loads use different forms on purpose: the pinpoint table of the first must be gone after
// the second, not merely joined by a segment table. Area 2 of the first text must not linger
// either.
TEST(LevelLoaderTest, EachLoadReplacesTheDescriptor) {
  LogCapture capture;
  LevelLoader loader;
  loader.load(TextAsset{"levels/pinpoint.txt", "area_2\n1,2: pellun"}, true);
  loader.load(TextAsset{"levels/dynamic.txt", "5: quarn"}, false);
  EXPECT_EQ(Plain(loader.ld.data), (SegmentAreas{{1, {{5, {S::quarn}}}}}));
  EXPECT_TRUE(loader.ld.static_data.empty());
}

TEST(LevelLoaderTest, LoadOfBrokenTextLogsErrorsAndKeepsFirstEntries) {
  LogCapture capture;
  LevelLoader loader;
  loader.load(TextAsset{"levels/dynamic.txt",
                        "3: pellun\n3: quarn, Bogus\nx7: vessik\narea_2\n1: nibbet\narea_1\n4: plennet"},
              false);
  EXPECT_EQ(Plain(loader.ld.data), (SegmentAreas{{1, {{3, {S::pellun}}}}, {2, {{1, {S::nibbet}}}}}));
  // The asset is named "levels/dynamic.txt", and load puts "content/" in front for its messages.
  // The unknown item's line comes ahead of the errors.
  EXPECT_EQ(Log::Lines(),
            (std::vector<std::string>{
                kUnknown + "Bogus",
                "content/levels/dynamic.txt:2: segment 3 repeats the entry at line 1 in area 1",
                "content/levels/dynamic.txt:3: segment key \"x7\" is not an integer",
                "content/levels/dynamic.txt:6: area 1 appears again after its block was closed at line 4",
            }));
}

// Equal contents in distinct objects: a change made to one segment's list through its pointer
// cannot show up in another segment.
TEST(LevelLoaderTest, EveryListIsItsOwnSharedObject) {
  const LevelDescriptor ld = LevelLoader::Parse("1: pellun\n2: pellun", false, "t").descriptor;
  const SegmentTable& area = ld.data.at(1);
  EXPECT_NE(area.at(1), area.at(2));
  EXPECT_EQ(*area.at(1), *area.at(2));
}

// Insert reports whether the area was new, and a refused table leaves the stored one as it was:
// the empty second table does not wipe out pellun. Segment and pinpoint tables count separately,
// so area 1 can be inserted once into each.
TEST(LevelDescriptorTest, InsertKeepsTheFirstTableOfAnArea) {
  LevelDescriptor ld;
  EXPECT_TRUE(ld.Insert(1, SegmentTable{{1, std::make_shared<EnemyTypeList>(EnemyTypeList{S::pellun})}}));
  EXPECT_FALSE(ld.Insert(1, SegmentTable{}));
  EXPECT_TRUE(ld.Insert(1, PinpointTable{}));
  EXPECT_EQ(Plain(ld.data), (SegmentAreas{{1, {{1, {S::pellun}}}}}));
  EXPECT_EQ(Plain(ld.static_data), (PinpointAreas{{1, {}}}));
}

// A keyword's place in the list is its enum value, so a kind added or moved in one place but not
// the other breaks the round trip. Positions 20 and 23 are pinned by name to catch both being
// shifted together.
TEST(SpawnStructTest, KeywordsRoundTripInValueOrder) {
  const std::vector<std::string> names = EnemyTypeNames();
  // Stops the test on a wrong size, because the loop and the checks below index up to 23.
  ASSERT_EQ(names.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    const auto type = static_cast<S::EnemyType>(i);
    EXPECT_EQ(EnemyTypeFromKeyword(names[i]), type);
    EXPECT_EQ(names[i], EnemyTypeName(type));
  }
  EXPECT_EQ(names[20], "secret_life_up");
  EXPECT_EQ(names[23], "from_below");
  EXPECT_EQ(EnemyTypeFromKeyword("Pellun"), std::nullopt);
  EXPECT_EQ(EnemyTypeFromKeyword(""), std::nullopt);
  // 24 is one past the last value and yields an empty string, not a null pointer.
  EXPECT_STREQ(EnemyTypeName(static_cast<S::EnemyType>(24)), "");
}

// --- Broken texts: every error with its file and line -----------------------

struct ErrorCase {
  const char* name;
  std::string text;
  bool is_pinpoint;
  // The complete list in the order reported, each message starting with file and line. One message
  // too many fails the case like one too few.
  std::vector<std::string> errors;  // what Validate reports
  bool format_error;                // Parse reports the same (else only Validate does)
};

// These prefixes must match the path the error test passes in for each form. The line number and
// the message are appended to them.
const std::string D = "content/levels/dynamic.txt:";
const std::string P = "content/levels/pinpoint.txt:";

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ErrorCase>& ErrorCases() {
  static const std::vector<ErrorCase> cases = {
      {"SegmentKeyNotInteger",
       "area_1\n1: pellun\nx7: pellun",
       false,
       {D + "3: segment key \"x7\" is not an integer"},
       true},
      {"SegmentKeyWithWordsBeforeIt",
       "wave 3: pellun\n+-4: quarn",
       false,
       {D + "1: segment key \"wave 3\" is not an integer", D + "2: segment key \"+-4\" is not an integer"},
       true},
      {"SegmentKeyAfterIndentedHash",
       " # 3: pellun",
       false,
       {D + "1: segment key \" # 3\" is not an integer; a comment needs \"#\" as its first character"},
       true},
      {"SegmentKeyOutOfRange",
       "2147483648: pellun\n-2147483648: quarn",
       false,
       {D + "1: segment key \"2147483648\" is out of range"},
       true},
      {"AreaNumberOutOfRange",
       "area_99999999999\n1: pellun",
       false,
       {D + "1: area number \"99999999999\" is out of range"},
       true},
      {"RepeatedSegment",
       "3: pellun\n+3: quarn",
       false,
       {D + "2: segment 3 repeats the entry at line 1 in area 1"},
       true},
      {"RepeatedArea",
       "area_2\n1: pellun\narea_3\n\narea_2\n2: quarn",
       false,
       {D + "5: area 2 appears again after its block was closed at line 3"},
       true},
      {"Area1AfterAnotherArea",
       "1: pellun\narea_2\narea_1",
       false,
       {D + "3: area 1 appears again after its block was closed at line 2"},
       true},
      {"LineTooLong",
       "1: pellun, " + std::string(2000, 'x'),
       false,
       {D + "1: line is 2011 characters long; the limit is 1024"},
       true},
      {"LineOneOverTheLimit",
       "1: pellun, " + std::string(1025 - 11, 'x'),
       false,
       {D + "1: line is 1025 characters long; the limit is 1024"},
       true},
      {"LinesCountedAcrossAllSeparators",
       "1: pellun\r\n\r2: quarn\n\r\nx1: vessik",
       false,
       {D + "5: segment key \"x1\" is not an integer"},
       true},
      {"PinpointWithoutColon",
       "1.5,30 brumel\n  # a note",
       true,
       {P + "1: pinpoint entry has no colon",
        P + "2: pinpoint entry has no colon; a comment needs \"#\" as its first character"},
       true},
      {"PinpointKeyNotTwoNumbers",
       "30: brumel\na,30: brumel\n1,: brumel\n1e3,30: brumel\n1,nan: brumel\n1 2,3: brumel",
       true,
       {P + "1: pinpoint key \"30\" is not two numbers \"x,y\"",
        P + "2: pinpoint key \"a,30\" is not two numbers \"x,y\"",
        P + "3: pinpoint key \"1,\" is not two numbers \"x,y\"",
        P + "4: pinpoint key \"1e3,30\" is not two numbers \"x,y\"",
        P + "5: pinpoint key \"1,nan\" is not two numbers \"x,y\"",
        P + "6: pinpoint key \"1 2,3\" is not two numbers \"x,y\""},
       true},
      {"PinpointKeyOutOfRange",
       "1," + std::string(40, '9') + ": brumel",
       true,
       {P + "1: pinpoint key \"1," + std::string(40, '9') + "\" is out of range"},
       true},
      // Keys are equal when both floats are: 0 and -0, 1.5 and 1.50, and two
      // decimals that round to one float.
      {"RepeatedPinpointKey",
       "0,1: pellun\n-0,1: quarn\n1.5,30: pellun\n1.50,30: quarn\n2,0.1: pellun\n2,0.100000001: quarn",
       true,
       {P + "2: pinpoint key \"-0,1\" repeats the entry at line 1 in area 1",
        P + "4: pinpoint key \"1.50,30\" repeats the entry at line 3 in area 1",
        P + "6: pinpoint key \"2,0.100000001\" repeats the entry at line 5 in area 1"},
       true},
      {"PinpointYSameHundredth",
       "1,30.001: pellun\n2,30.004: quarn\n3,30.01: nibbet",
       true,
       {P + "2: pinpoint y \"30.004\" rounds to the same hundredth as the entry at line 1"},
       false},
      // 0.125 × 100 = 12.5 goes to 12; 0.115f × 100 is 11.5 in float and
      // goes to 12 as well.
      {"PinpointHundredthHalvesGoToEven",
       "1,0.125: pellun\n2,0.115: quarn\n3,0.135: nibbet",
       true,
       {P + "2: pinpoint y \"0.115\" rounds to the same hundredth as the entry at line 1"},
       false},
      {"PinpointHundredthsMustFitAnInt",
       "30000000,1: pellun\n1,-21474837: quarn",
       true,
       {P + "1: pinpoint x \"30000000\" is too large; its hundredths must fit an int",
        P + "2: pinpoint y \"-21474837\" is too large; its hundredths must fit an int"},
       false},
      {"PinpointEntryWithoutKind",
       "1,2: Brumel\n3,4: randomize_x, pellun\n5,6: bogus, clear",
       true,
       {P + "1: pinpoint entry has no recognised item; its first item must be a kind",
        P + "2: pinpoint entry starts with directive \"randomize_x\"; its first item must be a kind",
        P + "3: pinpoint entry starts with directive \"clear\"; its first item must be a kind"},
       false},
  };
  return cases;
}

class LevelLoaderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Validate has to give the full list for each case. Parse must give the same list when the format
// itself is broken, and none when the text can be read but breaks a rule that Validate alone
// checks.
TEST_P(LevelLoaderErrorTest, ReportsEveryErrorWithFileAndLine) {
  const ErrorCase& c = GetParam();
  const std::string path = c.is_pinpoint ? "content/levels/pinpoint.txt" : "content/levels/dynamic.txt";
  EXPECT_EQ(LevelLoader::Validate(c.text, c.is_pinpoint, path), c.errors);

  const LevelLoader::ParseResult parsed = LevelLoader::Parse(c.text, c.is_pinpoint, path);
  if (c.format_error) {
    EXPECT_EQ(parsed.errors, c.errors);
  } else {
    EXPECT_EQ(parsed.errors, std::vector<std::string>{});
  }
  // Broken or not, the rest of the level gets an area 1 table.
  if (c.is_pinpoint) {
    // This holds even where the sole entry was refused or the area header was out of range, so
    // area 1 can be looked up after any of these errors.
    EXPECT_TRUE(parsed.descriptor.static_data.contains(1));
    EXPECT_TRUE(parsed.descriptor.data.empty());
  } else {
    EXPECT_TRUE(parsed.descriptor.data.contains(1));
    EXPECT_TRUE(parsed.descriptor.static_data.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelLoaderErrorTest, ::testing::ValuesIn(ErrorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelLoaderTest, ValidateListsEveryErrorInLineOrder) {
  const std::string text =
      "area_1\n1,2: clear\n3,4 pellun\narea_2\n5,2: pellun\n6,2.001: quarn\narea_1\nq: nibbet";
  EXPECT_EQ(LevelLoader::Validate(text, true, "content/levels/pinpoint.txt"),
            (std::vector<std::string>{
                P + "2: pinpoint entry starts with directive \"clear\"; its first item must be a kind",
                P + "3: pinpoint entry has no colon",
                P + "6: pinpoint y \"2.001\" rounds to the same hundredth as the entry at line 5",
                P + "7: area 1 appears again after its block was closed at line 4",
                P + "8: pinpoint key \"q\" is not two numbers \"x,y\"",
            }));
  EXPECT_EQ(LevelLoader::Parse(text, true, "content/levels/pinpoint.txt").errors,
            (std::vector<std::string>{
                P + "3: pinpoint entry has no colon",
                P + "7: area 1 appears again after its block was closed at line 4",
                P + "8: pinpoint key \"q\" is not two numbers \"x,y\"",
            }));
}

// A huge broken text keeps its first errors by line, whichever check found
// them, and counts the rest, instead of holding a message for every line.
TEST(LevelLoaderTest, ValidateKeepsTheFirstErrorsOfAHugeTextAndCountsTheRest) {
  std::string text = "area_1\n";
  // Gives 10000 lines without a colon and 10000 entries led by a directive. Using i as y keeps the
  // keys and hundredths distinct, so each line causes exactly one error and the totals can be
  // worked out.
  for (int i = 0; i < 20000; ++i) {
    // Alternating: a format error, then an entry the map scroller refuses.
    text += (i % 2 == 0) ? "no colon\n" : "1," + std::to_string(i) + ": clear\n";
  }
  const auto errors = LevelLoader::Validate(text, true, "content/levels/pinpoint.txt");
  // 50 messages and one closing line with the count of the others. The assertion guards the
  // indexing below.
  ASSERT_EQ(errors.size(), 51u);
  for (int i = 0; i < 50; ++i) {
    const std::string line = P + std::to_string(i + 2) + ": ";
    EXPECT_EQ(errors[i].rfind(line, 0), 0u) << errors[i];
  }
  // 20000 errors less the 50 shown leave 19950. Parse sees just the 10000 lines without a colon,
  // which leaves 9950 further down.
  EXPECT_EQ(errors[50], "content/levels/pinpoint.txt: 19950 more errors not shown");
  const auto parsed = LevelLoader::Parse(text, true, "content/levels/pinpoint.txt");
  ASSERT_EQ(parsed.errors.size(), 51u);
  EXPECT_EQ(parsed.errors[50], "content/levels/pinpoint.txt: 9950 more errors not shown");
}

// A line of exactly the limit is read (its unknown item is only a warning).
TEST(LevelLoaderTest, ALineOfExactlyTheLimitIsRead) {
  // "1: pellun, " has 11 characters, so the filler brings the line to the limit exactly. The size
  // check below fails if the limit is moved away from 1024, the number the messages in the error
  // cases quote.
  const std::string line = "1: pellun, " + std::string(LevelLoader::kMaxLineLength - 11, 'x');
  ASSERT_EQ(line.size(), 1024u);
  EXPECT_EQ(LevelLoader::Validate(line, false, "d"), std::vector<std::string>{});
  const LevelLoader::ParseResult parsed = LevelLoader::Parse(line, false, "d");
  EXPECT_EQ(parsed.errors, std::vector<std::string>{});
  // Must hold before the next line, as at(1) throws when the area is missing.
  ASSERT_TRUE(parsed.descriptor.data.contains(1));
  EXPECT_TRUE(parsed.descriptor.data.at(1).contains(1)) << "segment 1 is read";
}

TEST(LevelLoaderTest, ValidateAcceptsSoundPinpointTexts) {
  // The same hundredth in two areas, neighbouring hundredths, a kind first
  // and a directive second, unknown items after a kind.
  const std::string text =
      "1,30: pellun\n2,30.01: quarn, randomize_x\n3,30.02: nibbet, Bogus\narea_2\n1,30: brumel";
  // In hundredths area 1 holds 3000, 3001 and 3002, all different. The second 3000 belongs to area
  // 2, where the comparison starts afresh.
  EXPECT_EQ(LevelLoader::Validate(text, true, "p"), std::vector<std::string>{});
}

// The form is taken from the file name: "pinpoint_late" is read as a pinpoint text, while
// "static_top" is read as a segment text, which makes the key "1,2" an error. The credits text
// lies outside "levels/" and is not checked, although its "x2" would fail.
TEST(LevelLoaderTest, ContentCheckValidatesEveryLevelTextByItsName) {
  ComponentRegistry registry;
  Content content(registry);
  content.AddText("levels/dynamic.txt", "1: pellun, Vessik\nx2: quarn");
  content.AddText("levels/2/pinpoint_late.txt", "1,2: clear\n3,4: nibbet");
  content.AddText("levels/2/static_top.txt", "1,2: pellun");  // a spawner text: key "1,2"
  content.AddText("text/credits.txt", "x2: not a level text");
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  LevelLoader::ValidateLevelTexts(content, errors, warnings);
  // The order follows the paths and not the order of adding: dynamic.txt was added first and is
  // reported last.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "content/levels/2/pinpoint_late.txt:1: pinpoint entry starts with directive "
                        "\"clear\"; its first item must be a kind",
                        "content/levels/2/static_top.txt:1: segment key \"1,2\" is not an integer",
                        "content/levels/dynamic.txt:2: segment key \"x2\" is not an integer",
                    }));
  // An unknown kind is a warning, so it lands in the second list and does not count as an error.
  EXPECT_EQ(warnings,
            (std::vector<std::string>{"content/levels/dynamic.txt:1: WARNING!!! Unknown enemy type Vessik"}));
}

TEST(LevelLoaderTest, ShippedLevelTextsAreValid) {
  const std::vector<std::pair<std::string, bool>> texts = {
      {"content/levels/dynamic.txt", false},
      {"content/levels/static_top.txt", false},
      {"content/levels/static_bottom.txt", false},
      {"content/levels/pinpoint.txt", true},
  };
  for (const auto& [path, is_pinpoint] : texts) {
    // KESTRIN_SOURCE_DIR has to be defined by the build. Binary mode hands the line separators to
    // the loader as they are in the file, which matters because it counts lines by them.
    std::ifstream file(std::string(KESTRIN_SOURCE_DIR) + "/" + path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(LevelLoader::Validate(text.str(), is_pinpoint, path), std::vector<std::string>{});
    const LevelLoader::ParseResult parsed = LevelLoader::Parse(text.str(), is_pinpoint, path);
    // Stricter than validity: an unknown item would pass Validate, but in a shipped text it means
    // a misspelt keyword and a missing spawn.
    EXPECT_EQ(parsed.warnings, std::vector<std::string>{}) << path;
    // An empty text is valid and still gets an area 1, so asking for more than one area shows that
    // real content was read.
    EXPECT_GT(is_pinpoint ? parsed.descriptor.static_data.size() : parsed.descriptor.data.size(), 1u) << path;
  }
}

}  // namespace
}  // namespace kestrin
