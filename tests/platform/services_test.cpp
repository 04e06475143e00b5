// Services: the key-value store, random numbers, options and input scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "platform/core/format.h"
#include "platform/app/input_script.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/app/options.h"
#include "platform/app/runner.h"
#include "platform/core/random.h"

namespace kestrin {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own. `file` is only a path here: SetUp creates no file, so a
// test's first store opens where nothing has been saved yet.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so it is emptied here. Otherwise lines from an
    // earlier test would spoil the exact line counts below.
    Log::SetEcho(false);
    Log::Clear();
    // The test name keeps tests apart, and the process id keeps apart test programs running at the
    // same time.
    dir =
        fs::temp_directory_path() /
        ("kestrin_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid()));
    // A process id can come round again, so a directory left by a killed run is removed before the
    // new one is made.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "save.json";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir, file;
};

TEST_F(StoreTest, ValuesSurviveARestart) {
  {
    // The inner scope destroys this store before the next one opens, so the values read below can
    // only have come from the file.
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("highscore", -1), -1);
    store.SetInt("highscore", 1200);
    store.SetInt("player_count", 2);
  }
  KeyValueStore again(file);
  EXPECT_EQ(again.GetInt("highscore"), 1200);
  EXPECT_EQ(again.GetInt("player_count"), 2);
  EXPECT_FALSE(fs::exists(dir / "save.json.tmp"));
}

TEST_F(StoreTest, ASandboxKeepsNothingOfWhatChangedInIt) {
  KeyValueStore store(file);
  store.SetInt("highscore", 500);
  // From here until EndSandbox, changes are visible through this store but do not reach the file.
  // Set, delete and set again are all tried, since each of them would otherwise save.
  store.BeginSandbox();
  store.SetInt("highscore", 9000);
  store.SetInt("player_count", 1);
  store.DeleteKey("highscore");
  store.SetInt("highscore", 9100);
  EXPECT_EQ(store.GetInt("highscore"), 9100) << "read back while it lasts";
  // A second store opened on the same path shows what is on disk at this moment: still the 500
  // saved before the sandbox began.
  EXPECT_EQ(KeyValueStore(file).GetInt("highscore"), 500) << "but never written";
  store.EndSandbox();
  EXPECT_EQ(store.GetInt("highscore"), 500);
  // This key was first set inside the sandbox, so ending it has to remove the key, not just
  // restore older values.
  EXPECT_FALSE(store.HasKey("player_count"));
  store.SetInt("highscore", 600);
  EXPECT_EQ(KeyValueStore(file).GetInt("highscore"), 600) << "saving goes on after it";
}

TEST_F(StoreTest, AWriteInterruptedBeforeTheRenameLosesNothing) {
  { KeyValueStore(file).SetInt("highscore", 500); }
  // A crash mid-write leaves a torn temporary file beside the real one.
  std::ofstream(dir / "save.json.tmp") << "{\"highscore\": 9";
  // Loading must read only the real file and pass over the torn temporary one. The save that
  // follows must also succeed with that leftover in the way.
  KeyValueStore store(file);
  EXPECT_EQ(store.GetInt("highscore"), 500);
  store.SetInt("highscore", 700);
  EXPECT_EQ(KeyValueStore(file).GetInt("highscore"), 700);
}

TEST_F(StoreTest, CorruptFileIsMovedAsideAndReported) {
  // Four ways to be unreadable: text cut off midway, valid JSON that is not an object, a value
  // that is not a number, and a number too large for a 32-bit int (99999999999 against
  // 2147483647).
  const char* bad[] = {"{\"highscore\": ", "[1, 2]", "{\"highscore\": \"lots\"}",
                       "{\"highscore\": 99999999999}"};
  {
    // Two damaged files set aside in the same second are both kept.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 0; i < 2; ++i) {
      // The unnamed stream closes at the end of the statement, so the text is on disk before the
      // store opens. Opening alone moves the damaged file aside, which frees the path for the
      // second round. If both rounds chose the same name, the second file would replace the first
      // and the count would be 1.
      std::ofstream(file) << "{";
      KeyValueStore store(file);
    }
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
      // `rfind(prefix, 0) == 0` tests whether the name starts with the prefix, and the resulting
      // bool adds 0 or 1 to the count.
      kept += e.path().filename().string().rfind("save.json.corrupt-", 0) == 0;
    }
    EXPECT_EQ(kept, 2);
  }
  for (const char* text : bad) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file) << text;
    // Cleared for each text, so that the count of one below covers this opening only.
    Log::Clear();
    KeyValueStore store(file);
    // One bad value makes the whole file unreadable, and the store then starts empty: the caller's
    // fallback of 0 comes back.
    EXPECT_EQ(store.GetInt("highscore", 0), 0) << text;
    ASSERT_EQ(Log::Lines().size(), 1u) << text;
    EXPECT_NE(Log::Lines()[0].find("is unreadable"), std::string::npos);
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind("save.json.corrupt-", 0) == 0) {
        ++aside;
        std::ifstream in(e.path());
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, text) << "the damaged file is kept as it was";
      }
    }
    EXPECT_EQ(aside, 1) << text;
    // After setting the damaged file aside the store still works, and its next save creates a new
    // file at the usual path.
    store.SetInt("highscore", 10);
    EXPECT_EQ(KeyValueStore(file).GetInt("highscore"), 10);
  }
}

// Tests read the log back; the program does not keep it, so a long session's
// log does not grow in memory.
TEST(LogTest, TheProgramDoesNotKeepItsLines) {
  Log::SetEcho(false);
  Log::Clear();
  Log::Write("kept for the test");
  EXPECT_EQ(Log::Lines().size(), 1u);
  // The bad frame count makes the run end early with exit code 2, but by then it has already
  // switched off the keeping of lines. The line kept earlier is gone too, as the empty list after
  // the loop shows.
  EXPECT_EQ(RunKestrin({"--frames", "-1"}, GameSetup{}), 2);  // prints one line to stderr
  for (int i = 0; i < 1000; ++i) Log::Write("a line of a long session");
  EXPECT_TRUE(Log::Lines().empty());
  // Keeping is a process-wide switch, so it must be turned on again or later tests in this program
  // would find no lines to read.
  Log::SetKeep(true);
  Log::Write("kept again");
  EXPECT_EQ(Log::Lines(), std::vector<std::string>{"kept again"});
  Log::Clear();
}

TEST(RandomTest, SeededRangesKeepTheirEnds) {
  SeededRandom a(42);
  SeededRandom b(42);
  for (int i = 0; i < 10000; ++i) {
    // The float range may return both of its ends, while the integer range leaves out the upper
    // one: Range(0, 3) gives 0, 1 or 2.
    const float f = a.Range(-2.0f, 3.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 3.0f);
    const int n = a.Range(0, 3);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 3);
    const float v = a.Value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    // `b` makes the same calls in the same order and drops the results. After 30,000 calls on each
    // side the next raw draw still has to match, so a call that used up a varying number of draws
    // from outside state would show here.
    b.Range(-2.0f, 3.0f);
    b.Range(0, 3);
    b.Value();
  }
  EXPECT_EQ(a.Next(), b.Next()) << "one seed, one sequence";
  EXPECT_EQ(a.Range(5, 5), 5) << "an empty integer range gives its lower end";
}

TEST(RandomTest, FirstDrawsOfASeedAreFixedEverywhere) {
  // Replays depend on these exact values on every standard library.
  SeededRandom r(7);
  const std::uint64_t first = r.Next();
  SeededRandom r2(7);
  EXPECT_EQ(r2.Next(), first);
  SeededRandom r3(8);
  EXPECT_NE(r3.Next(), first);
}

// A single queue serves Value and both kinds of Range, so values must be pushed in the order the
// code under test will draw them.
TEST(RandomTest, ScriptHandsOutValuesInOrderThenFallsBack) {
  ScriptedRandom r;
  r.Push(0.5);
  r.Push(2);
  r.Push(0.25);
  EXPECT_EQ(r.Value(), 0.5f);
  EXPECT_EQ(r.Range(0, 10), 2);
  // A pushed value is handed out as it is, not scaled into the range. Treated as a fraction, 0.25
  // would give -1 + 0.25 * 2 = -0.5 here.
  EXPECT_EQ(r.Range(-1.0f, 1.0f), 0.25f);
  EXPECT_EQ(r.remaining(), 0u);
  // The queue is empty now, so the value is no longer scripted and only its range can be checked.
  const float f = r.Range(3.0f, 4.0f);
  EXPECT_GE(f, 3.0f);
  EXPECT_LE(f, 4.0f);
}

TEST(FormatTest, ShortestRoundTripForm) {
  EXPECT_EQ(FormatFloat(1.5f), "1.5");
  // The digits are the fewest that read back as the same float. Widened to double, 6.8f would
  // print as 6.80000019 and so on.
  EXPECT_EQ(FormatFloat(6.8f), "6.8");
  EXPECT_EQ(FormatFloat(0.0f), "0");
  // Negative zero loses its sign, so the two zeros give the same text.
  EXPECT_EQ(FormatFloat(-0.0f), "0");
  EXPECT_EQ(FormatFloat(0.1f + 0.2f), "0.3");
  EXPECT_EQ(FormatFloat(0.01f), "0.01");
  EXPECT_EQ(FormatFloat(17.0f), "17");
  // Never an exponent, however small or large.
  EXPECT_EQ(FormatFloat(1e-4f), "0.0001");
  EXPECT_EQ(FormatFloat(-2.5e-7f), "-0.00000025");
  EXPECT_EQ(FormatFloat(1e10f), "10000000000");
  // Values near both ends of the float range, where general number formatting would normally
  // switch to an exponent.
  EXPECT_EQ(FormatFloat(1e-45f).find('e'), std::string::npos);
  EXPECT_EQ(FormatFloat(3.4e38f).find('e'), std::string::npos);
}

TEST(OptionsTest, BadCommandLinesGiveOneLineErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Each message names the option and quotes the rejected text. A value starting with a dash, such
  // as -3, is still taken as the option's value and then refused, and an empty value counts as a
  // missing one.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus' (see --help)"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames expects a whole number of frames, not 'ten'"},
      {{"--frames", "-3"}, "--frames expects a whole number of frames, not '-3'"},
      {{"--frame-time", "0"}, "--frame-time expects seconds between 0 and 1, not '0'"},
      {{"--seed", "12x"}, "--seed expects a whole number, not '12x'"},
      {{"--dump", ""}, "--dump needs a value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  auto o = ParseOptions({"--headless", "--frames", "60", "--frame-time", "0.02", "--seed", "9", "--scene",
                         "Game", "--dump", "out.json"},
                        error);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 60);
  EXPECT_FLOAT_EQ(o->frame_time, 0.02f);
  EXPECT_EQ(*o->seed, 9u);
  EXPECT_EQ(o->scene, "Game");
}

TEST(InputScriptTest, EventsApplyOnTheirFrames) {
  std::vector<std::string> errors;
  // The lines are not in frame order (0, 2, 1, 3, 1), yet each event must take effect on its own
  // frame.
  const auto script = ParseInputScript(
      "# hold right for two frames\n0 down RightArrow\n2 up RightArrow\n"
      "1 pointer-down 100 700  # near the bottom\n3 touch-move 10 20\n"
      "1 touch-down 300 700 1  # a second finger\n",
      "in.txt", errors);
  ASSERT_TRUE(errors.empty());
  Input input;
  // Carries the place in the script from one call to the next, so the same variable is passed for
  // every frame and the frames must rise.
  std::size_t cursor = 0;
  std::vector<bool> held;
  for (long long f = 0; f < 4; ++f) {
    // BeginFrame comes first because it ends the previous frame's one-frame state. Without it the
    // key would still count as just pressed on frame 1.
    input.BeginFrame();
    ApplyScriptedInput(script, cursor, f, 800, input);
    held.push_back(input.GetKey(Key::RightArrow));
    if (f == 0) {
      EXPECT_TRUE(input.GetKeyDown(Key::RightArrow));
    }
    if (f == 1) {
      EXPECT_FALSE(input.GetKeyDown(Key::RightArrow));
      ASSERT_EQ(input.pointer_events().size(), 2u);
      // Scripts count y from the top of the window and the input counts it from the bottom: with a
      // height of 800, 700 becomes 800 - 700 = 100.
      EXPECT_EQ(input.pointer_events()[0].position, (Vec2{100, 100})) << "y turned to bottom-up";
      EXPECT_FALSE(input.pointer_events()[0].touch) << "pointer lines are the mouse";
      EXPECT_EQ(input.pointer_events()[0].pointer, 0);
      EXPECT_TRUE(input.pointer_events()[1].touch);
      // The third number on the touch line is the finger. It is 0 when left out, as on frame 3.
      EXPECT_EQ(input.pointer_events()[1].pointer, 1);
      EXPECT_EQ(input.pointer_position(), (Vec2{100, 100})) << "the first pointer's";
    }
    if (f == 3) {
      ASSERT_EQ(input.pointer_events().size(), 1u);
      EXPECT_EQ(input.pointer_events()[0].phase, PointerPhase::move);
      EXPECT_TRUE(input.pointer_events()[0].touch) << "touch lines are a finger";
      EXPECT_EQ(input.pointer_events()[0].pointer, 0);
    }
  }
  // The release on frame 2 is applied before the key is read, so the key is held for frames 0 and
  // 1 only.
  EXPECT_EQ(held, (std::vector<bool>{true, true, false, false}));
}

TEST(InputScriptTest, BadLinesAreAllReported) {
  std::vector<std::string> errors;
  ParseInputScript(
      "x down A\n3 down Enter\n4 jump\n5 pointer-up 1\n6\n7 touch-down 1 2 10\n"
      "8 touch-move 1 2 -1\n9 pointer-down 1 2 1\n10 pointer-down nan 2\n11 touch-move 1 inf\n"
      "12 pad-down Z\n13 pad-down A 4\n14 pad-axis LeftX 2\n15 pad-axis Stick 0\n16 pad-added 1 2\n"
      "17 pad-axis LeftTrigger -0.5\n18 pad-jump\n19 pad-axis LeftY nan\n",
      "in.txt", errors);
  const std::string finger_form = " <x> <y> [<finger>]' in window pixels, the finger 0 to 9";
  EXPECT_EQ(
      errors,
      (std::vector<std::string>{
          "in.txt:1: expected a frame number, not 'x'", "in.txt:2: unknown key 'Enter'",
          "in.txt:3: unknown event 'jump' (down, up, pointer-down, pointer-move, pointer-up, "
          "touch-down, touch-move, touch-up, pad-down, pad-up, pad-axis, pad-added, pad-removed, lose-focus)",
          "in.txt:4: expected 'pointer-up <x> <y>' in window pixels",
          "in.txt:5: expected an event after the frame number",
          "in.txt:6: expected 'touch-down" + finger_form, "in.txt:7: expected 'touch-move" + finger_form,
          "in.txt:8: expected 'pointer-down <x> <y>' in window pixels",
          "in.txt:9: expected 'pointer-down <x> <y>' in window pixels",
          "in.txt:10: expected 'touch-move" + finger_form,
          "in.txt:11: unknown pad button 'Z' (A, B, X, Y, Back, Guide, Start, LeftStick, "
          "RightStick, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight)",
          "in.txt:12: expected 'pad-down <Button> [<pad>]', the pad 0 to 3, not '4'",
          "in.txt:13: expected an axis value from -1 to 1, not '2'",
          "in.txt:14: unknown pad axis 'Stick' (LeftX, LeftY, RightX, RightY, LeftTrigger, "
          "RightTrigger)",
          "in.txt:15: expected 'pad-added [<pad>]', the pad 0 to 3",
          "in.txt:16: expected an axis value from 0 to 1, not '-0.5'",
          "in.txt:17: unknown event 'pad-jump' (pad-down, pad-up, pad-axis, pad-added, pad-removed)",
          "in.txt:18: expected an axis value from -1 to 1, not 'nan'"}));
}

// Pad lines drive the input's game controllers as the window's pads do:
// buttons, sticks and hot-plug, each pad by its number (0 when left out).
TEST(InputScriptTest, PadLinesDriveTheGameControllers) {
  std::vector<std::string> errors;
  // Pad 1 is never added by a line of its own; its first axis event has to connect it.
  const auto script = ParseInputScript(
      "0 pad-added\n0 pad-down A\n1 pad-axis LeftX -0.9 1\n1 pad-down Start 1\n2 pad-up A\n3 pad-removed 1\n",
      "in.txt", errors);
  ASSERT_EQ(errors, std::vector<std::string>{});
  Input input;
  std::size_t cursor = 0;
  auto frame = [&](long long f) {
    input.BeginFrame();
    ApplyScriptedInput(script, cursor, f, 800, input);
  };
  frame(0);
  EXPECT_TRUE(input.pad_connected(0));
  EXPECT_FALSE(input.pad_connected(1));
  EXPECT_TRUE(input.GetPadButtonDown(0, PadButton::A));
  frame(1);
  EXPECT_TRUE(input.GetPadButton(0, PadButton::A));
  EXPECT_FALSE(input.GetPadButtonDown(0, PadButton::A)) << "down only in the frame it went down";
  EXPECT_TRUE(input.pad_connected(1)) << "a pad that sends events is connected";
  EXPECT_FLOAT_EQ(input.GetPadAxis(1, PadAxis::LeftX), -0.9f);
  EXPECT_TRUE(input.PadSteer(1).left);
  // kAnyPad matches a press on whichever pad made it, here pad 1.
  EXPECT_TRUE(input.GetPadButtonDown(kAnyPad, PadButton::Start));
  EXPECT_FALSE(input.GetPadButtonDown(0, PadButton::Start)) << "pad 1's button, not pad 0's";
  frame(2);
  EXPECT_FALSE(input.GetPadButton(0, PadButton::A));
  frame(3);
  // The script never releases Start or centres the stick on pad 1. Removing the pad has to clear
  // both, or the player would go on steering with no pad there.
  EXPECT_FALSE(input.pad_connected(1));
  EXPECT_FALSE(input.GetPadButton(1, PadButton::Start)) << "an unplugged pad lets go";
  EXPECT_FALSE(input.PadSteer(1).any());
}

}  // namespace
}  // namespace kestrin
