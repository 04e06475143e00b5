// Recordings: what the writer writes reads back exactly, bad files are
// refused line by line, and a run that is replayed takes its start from the
// recording alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/app/options.h"
#include "platform/app/recording.h"
#include "platform/ui/text_label.h"
#include "support/shipped_game.h"

namespace kestrin {
namespace {

using test_support::MakeScratch;

using test_support::ReadFile;

// Builds a recording with awkward values in its fields, writes it through RecordingWriter, parses
// the file and compares field by field. The parsed events are then applied to a fresh Input, and
// the parsed recording is turned back into text. Floats are compared with EXPECT_EQ rather than a
// tolerance, so a writer that rounds its output fails here.
TEST(RecordingTest, WhatIsWrittenReadsBackExactly) {
  const auto scratch = MakeScratch("kestrin_recording");
  Recording start;
  // The largest 64-bit unsigned value, 2^64 - 1. Passing it through a signed integer or a double
  // on the way would change it.
  start.seed = 18446744073709551615ULL;
  start.scene = "Game";
  // The fractions here and below have no exact binary form. A float needs up to nine significant
  // decimal digits to read back as the same bits.
  start.frame_time = 0.0123456789f;
  start.ads.latency = 0.1f;
  start.ads.fill = 0.3f;
  start.ads.show_failure = 0.7f;
  start.ads.rewarded_seconds = 2.5f;
  start.ads.close_after = 1.1f;
  start.ads.seed = 77;
  start.store = {{"highscore", 1200}, {"player_count", 2}, {"mute", -1}};
  start.game_version = "1.2.3";
  // The leading zero digits matter: the parser wants exactly 16 hexadecimal digits, so a digest
  // printed without padding would be refused.
  start.content_digest = 0x00ff00ff00ff00ffULL;
  start.date = "2027-02-28";
  start.can_watch = true;
  start.kept = {{"best", 12345, 4, "2027-01-02", false, 100, 9000},
                {"daily", 0, 1, "2027-02-28", true, 0, 0}};
  // The order in the text differs from the order of the fields. A game line puts start and end
  // first, so this one reads 61 90 880 2 2027-02-28 1, while a kept line has them last.
  start.game = KeptGame{"", 880, 2, "2027-02-28", true, 61, 90};

  // Every kind of event, driven and not; a position that only reads back
  // as itself when written in full.
  Input input;
  input.BeginFrame();
  input.Press(Key::LeftShift);
  // 224.99998f is the float just below 225. Printed with six significant digits it would come out
  // as 225 and read back as a different position.
  input.Pointer(PointerPhase::down, {224.99998f, 0.1f}, true, 3);
  input.Pointer(PointerPhase::move, {-1.5e-7f, 799.0f});
  input.ReleaseAll();
  input.LoseFocus();
  input.PadAdded(1);
  input.PadButtonEvent(1, PadButton::DPadLeft, true);
  input.PadAxisEvent(1, PadAxis::LeftY, -0.33333334f);
  input.PadButtonEvent(1, PadButton::A, false);
  input.PadRemoved(1);
  // From here on events carry the driven flag. The ten fed before this call are the player's, the
  // three after it are the driver's, so both values of the flag go through the file.
  input.BeginDriven();
  input.Release(Key::UpArrow);
  input.Press(Key::W);
  input.Pointer(PointerPhase::up, {3.0f, 4.0f});
  const std::vector<InputEvent> fed = input.frame_events();
  // Ten player events plus three driven ones. BeginFrame and BeginDriven change the state of the
  // input but add no event of their own. The loops below index by this count, so a wrong one has
  // to stop the test.
  ASSERT_EQ(fed.size(), 13u);

  const auto path = scratch / "game.rec";
  {
    // The inner block ends the writer's life before the file is read, so nothing it still holds
    // back can be absent from the text parsed below.
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path.string(), start, error)) << error;
    // Frame numbers must not go down from line to line, or the parser refuses the file. The calls
    // therefore run 5, 60, 61, 90, with End last because nothing may follow the end line.
    writer.Events(5, fed);
    writer.Check(60, 0x0123456789abcdefULL);
    writer.Events(61, {fed[0]});
    writer.End(90, 0xfedcba9876543210ULL);
    EXPECT_TRUE(writer.good());
  }
  std::vector<std::string> errors;
  const auto r = ParseRecording(ReadFile(path), "game.rec", errors);
  ASSERT_TRUE(r) << ::testing::PrintToString(errors);
  EXPECT_EQ(r->version, kRecordingFormat);
  EXPECT_EQ(r->game_version, "1.2.3");
  EXPECT_EQ(r->date, start.date);
  EXPECT_TRUE(r->can_watch);
  EXPECT_EQ(r->kept, start.kept);
  EXPECT_EQ(r->game, start.game);
  EXPECT_EQ(r->content_digest, start.content_digest);
  EXPECT_EQ(r->seed, start.seed);
  EXPECT_EQ(r->scene, "Game");
  EXPECT_EQ(r->frame_time, start.frame_time);
  EXPECT_EQ(r->ads.latency, 0.1f);
  EXPECT_EQ(r->ads.fill, 0.3f);
  EXPECT_EQ(r->ads.show_failure, 0.7f);
  EXPECT_EQ(r->ads.rewarded_seconds, 2.5f);
  EXPECT_EQ(r->ads.close_after, 1.1f);
  EXPECT_EQ(r->ads.seed, 77u);
  EXPECT_EQ(r->store, start.store);
  ASSERT_EQ(r->events.size(), 14u);
  // Every field is compared for every kind of event, including fields the kind has no use for. A
  // key event must therefore come back with the same pointer and pad values it had when it was
  // fed.
  for (std::size_t i = 0; i < fed.size(); ++i) {
    const InputEvent& a = fed[i];
    const InputEvent& b = r->events[i].event;
    EXPECT_EQ(r->events[i].frame, 5);
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.key, b.key) << i;
    EXPECT_EQ(a.driven, b.driven) << i;
    EXPECT_EQ(a.pointer.phase, b.pointer.phase) << i;
    EXPECT_EQ(a.pointer.position.x, b.pointer.position.x) << i;
    EXPECT_EQ(a.pointer.position.y, b.pointer.position.y) << i;
    EXPECT_EQ(a.pointer.touch, b.pointer.touch) << i;
    EXPECT_EQ(a.pointer.pointer, b.pointer.pointer) << i;
    EXPECT_EQ(a.pad, b.pad) << i;
    EXPECT_EQ(a.button, b.button) << i;
    EXPECT_EQ(a.button_down, b.button_down) << i;
    EXPECT_EQ(a.axis, b.axis) << i;
    EXPECT_EQ(a.value, b.value) << i;
  }
  EXPECT_EQ(r->events[13].frame, 61);
  ASSERT_EQ(r->checks.size(), 1u);
  EXPECT_EQ(r->checks[0].frames, 60);
  EXPECT_EQ(r->checks[0].checksum, 0x0123456789abcdefULL);
  EXPECT_EQ(r->frames, 90);
  EXPECT_EQ(r->final_checksum, 0xfedcba9876543210ULL);

  // Fed back in, the events leave the input as the original calls did.
  Input again;
  again.BeginFrame();
  for (std::size_t i = 0; i < fed.size(); ++i) {
    // Apply is given the event, while driven mode is set on the Input beforehand. Nothing in this
    // loop switches back to the player, so it relies on the driven events standing at the end of
    // the frame, as they do in fed.
    if (r->events[i].event.driven) again.BeginDriven();
    again.Apply(r->events[i].event);
  }
  // Both sides are read from an Input, so these lines check that the two agree, not what the value
  // is. W is pressed after ReleaseAll and LeftShift before it, which covers a key that stays down
  // and one that was let go.
  EXPECT_EQ(again.GetKey(Key::W), input.GetKey(Key::W));
  EXPECT_EQ(again.GetKeyDown(Key::LeftShift), input.GetKeyDown(Key::LeftShift));
  EXPECT_EQ(again.focus_lost(), input.focus_lost());
  EXPECT_EQ(again.player_acted(), input.player_acted());
  EXPECT_EQ(again.pointer_events().size(), input.pointer_events().size());
  EXPECT_EQ(again.pad_connected(1), input.pad_connected(1));

  // The text of a run kept in memory is what the writer wrote, and can be
  // cut after a frame.
  Recording memory = *r;
  EXPECT_EQ(RecordingText(memory), ReadFile(path));
  // A frames value of -1 stands for a recording without an end line, and it is also what parsing
  // such a text gives back below.
  memory.frames = -1;
  std::vector<std::string> cut_errors;
  // The cut keeps what lies before frame 61. The 13 events of frame 5 and the check at 60 stay,
  // and the single event of frame 61 goes.
  const auto cut = ParseRecording(RecordingText(memory, 61), "cut.rec", cut_errors);
  ASSERT_TRUE(cut) << ::testing::PrintToString(cut_errors);
  EXPECT_EQ(cut->events.size(), 13u);
  EXPECT_EQ(cut->checks.size(), 1u);
  EXPECT_EQ(cut->frames, -1);
  std::filesystem::remove_all(scratch);
}

// Follows player_acted through three frames. Driven events still work the keys but do not count as
// the player's. Of the undriven ones, a pointer or pad button going down counts, while moves,
// releases and a slight stick tilt do not.
TEST(RecordingTest, DriverInputIsNotThePlayers) {
  Input input;
  input.BeginFrame();
  input.BeginDriven();
  input.Press(Key::UpArrow);
  input.Pointer(PointerPhase::down, {1, 1});
  EXPECT_FALSE(input.player_acted()) << "the autopilot's own keys";
  EXPECT_TRUE(input.GetKey(Key::UpArrow));
  // A new frame also ends driven mode. Without that, the undriven touch further down would still
  // be taken for the driver's and player_acted would stay false.
  input.BeginFrame();
  input.Pointer(PointerPhase::move, {1, 1});
  input.Release(Key::UpArrow);
  EXPECT_FALSE(input.player_acted()) << "moving or letting go is no act";
  input.Pointer(PointerPhase::down, {1, 1}, true);
  EXPECT_TRUE(input.player_acted());
  input.BeginFrame();
  input.PadAxisEvent(0, PadAxis::LeftX, 0.1f);
  EXPECT_FALSE(input.player_acted());
  input.PadButtonEvent(0, PadButton::Start, true);
  EXPECT_TRUE(input.player_acted()) << "a pad button is a key";
  input.Swallow();
  EXPECT_FALSE(input.player_acted()) << "an overlay took it";
}

// A version 1 head needs no more than a seed and a scene. From version 2 on, the game version and
// the content digest are required, as BadLinesAreNamed checks, so the parser has to decide by the
// version on the first line.
TEST(RecordingTest, AVersionOneFileStillReads) {
  std::vector<std::string> errors;
  const auto r =
      ParseRecording("kestrin-recording 1\nseed 4\nscene Game\n3 key-down Space\n", "old.rec", errors);
  ASSERT_TRUE(r) << ::testing::PrintToString(errors);
  EXPECT_EQ(r->version, 1);
  EXPECT_EQ(r->game_version, "");
  EXPECT_FALSE(r->content_digest);
  EXPECT_EQ(r->events.size(), 1u);
}

TEST(RecordingTest, TheContentDigestSeesEveryFileAndOnlyThem) {
  const auto scratch = MakeScratch("kestrin_digest");
  auto write = [&](const std::string& name, const std::string& text) {
    // An ofstream does not create directories, so the parent has to exist before the file is
    // opened.
    std::filesystem::create_directories((scratch / name).parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // a digest is taken. Binary mode keeps the platform from translating line ends.
    std::ofstream(scratch / name, std::ios::binary) << text;
  };
  write("scenes/game.json", "{}");
  write("levels/1.txt", "ab");
  const std::uint64_t first = ContentDigest(scratch);
  EXPECT_EQ(ContentDigest(scratch), first);
  write(".editor-backup~", "x");
  EXPECT_EQ(ContentDigest(scratch), first) << "hidden files are not content";
  write("levels/1.txt", "ac");
  const std::uint64_t changed = ContentDigest(scratch);
  EXPECT_NE(changed, first) << "a changed byte";
  // The bytes stay the same and the name alone differs, so a digest over file contents without
  // their paths would fail here.
  std::filesystem::rename(scratch / "levels/1.txt", scratch / "levels/2.txt");
  EXPECT_NE(ContentDigest(scratch), changed) << "a renamed file";
  write("levels/1.txt", "");
  EXPECT_NE(ContentDigest(scratch), changed) << "an added file";
  std::filesystem::remove_all(scratch);
}

// The replay checksum hashes the fields themselves: any change that the
// dump would show changes it, and undoing the change restores it.
TEST(RecordingTest, TheSceneChecksumSeesWhatTheDumpShows) {
  test_support::ShippedContent shipped;
  ASSERT_EQ(shipped.errors, std::vector<std::string>{});
  const auto scratch = MakeScratch("kestrin_checksum");
  auto world = test_support::StartGameScene(shipped.content, scratch / "save.json");
  // Thirty frames at 1/60 s run the scene for half a second, so the checksum is taken of a world
  // in play rather than one just loaded. No frame runs after this loop, so later differences come
  // from the cases alone.
  for (int i = 0; i < 30; ++i) {
    world->input().BeginFrame();
    world->Frame(1.0f / 60.0f);
  }
  const auto sum = [&] { return SceneChecksum(*world, shipped.registry); };
  const std::uint64_t before = sum();
  // Hashing twice without a change must give the same value. If taking the checksum altered the
  // world, the comparisons below would mean nothing.
  EXPECT_EQ(sum(), before);
  EXPECT_NE(SceneChecksum(*world, shipped.registry, 2), before) << "format 2 hashes the dump's text";
  GameObject* title = world->Find("PauseButtonIcon");
  ASSERT_NE(title, nullptr);
  auto* label = title->GetComponent<TextLabel>();
  GameObject* camera = world->Find("Main Camera");
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
  };
  // Copies, not references: the undo steps need the original values after the live ones have been
  // overwritten, and exact ones, since a single differing bit would keep the checksum from
  // returning to before.
  const std::string text = label->text;
  const Color colour = label->color;
  const Vec3 at = camera->position();
  // The lambdas capture locals by reference, so they must not outlive this test. The undo for the
  // enumeration writes center outright instead of a saved value, so it depends on the label being
  // centred in the shipped content.
  const Case cases[] = {
      {"a text", [&] { label->text += "!"; }, [&] { label->text = text; }},
      {"a colour", [&] { label->color.a = std::nextafter(colour.a, 0.0f); }, [&] { label->color = colour; }},
      {"a position by one step of a float",
       [&] {
         // nextafter gives the adjacent float, the smallest change there is. From 0 that is about
         // 1.4e-45, which would vanish if the hash rounded its input.
         camera->set_position({std::nextafter(at.x, 1.0f), at.y, at.z});
       },
       [&] { camera->set_position(at); }},
      {"an enabled flag", [&] { label->set_enabled(false); }, [&] { label->set_enabled(true); }},
      {"an enumeration", [&] { label->alignment = TextAlignment::left; },
       [&] { label->alignment = TextAlignment::center; }},
  };
  // Each case is undone and checked against before, so the next one starts from the same world and
  // a failure names the change that caused it.
  for (const Case& c : cases) {
    c.change();
    EXPECT_NE(sum(), before) << c.what;
    c.undo();
    EXPECT_EQ(sum(), before) << c.what;
  }
  // The world was started with a save path inside scratch, so it is destroyed before that
  // directory is removed.
  world.reset();
  std::filesystem::remove_all(scratch);
}

TEST(RecordingTest, BadLinesAreNamed) {
  // This head has three lines, so a line added to it is reported as r.rec:4. The heads for formats
  // 2 and 4 have five, which makes the added line r.rec:6. Changing a head shifts the expected
  // numbers.
  const std::string head = "kestrin-recording 1\nseed 1\nscene Game\n";
  const std::string ads_usage =
      "r.rec:4: expected 'ads <latency> <fill> <show-failure> <length> <close-after> <seed>': seconds from 0 "
      "to 3600 (close-after -1 for never), chances from 0 to 1";
  const std::string head2 =
      "kestrin-recording 2\ngame-version 1.0.0\ncontent 0000000000000000\nseed 1\nscene Game\n";
  const std::string head4 =
      "kestrin-recording 4\ngame-version 1.0.0\ncontent 0000000000000000\nseed 1\nscene Game\n";
  const std::string kept_usage =
      "r.rec:6: expected 'kept <best|daily|last-1|last-2|last-3|imported> <score> <area> <YYYY-MM-DD> <daily "
      "0|1> "
      "<start> <end>'";
  const std::string game_usage =
      "r.rec:6: expected 'game <start> <end> <score> <area> <YYYY-MM-DD> <daily 0|1>' (start no later than "
      "end)";
  struct Case {
    std::string text;
    std::string error;
  };
  // Faults in a line carry its number, while a missing setting is reported for the whole file,
  // since it is known only once the text has been read. Several values sit just past a limit: 2027
  // is no leap year, so 02-29 is refused, and end 1000000001 is one frame beyond the longest run.
  // Control bytes must come out as visible escapes, and the word of 100000 letters as its first 64
  // plus its length.
  const Case cases[] = {
      {"", "r.rec: empty, not a kestrin recording"},
      {"kestrin-input 1\n", "r.rec:1: not a kestrin recording (it starts with 'kestrin-recording 4')"},
      {"kestrin-recording 9\n", "r.rec:1: recording version 9 is not one this build reads (1 to 4)"},
      // The lines of format 4: not before it, and read with their ranges.
      {head2 + "date 2027-01-02\n", "r.rec:6: expected a frame number or a setting, not 'date'"},
      {head4 + "date 2027-02-29\n", "r.rec:6: expected 'date <YYYY-MM-DD>'"},
      {head4 + "date 27-01-02\n", "r.rec:6: expected 'date <YYYY-MM-DD>'"},
      {head4 + "kept ../save 1 1 2027-01-02 0 0 0\n", kept_usage},
      {head4 + "watch yes\n", "r.rec:6: expected 'watch <0|1>'"},
      {head4 + "kept best -1 1 2027-01-02 0 0 0\n", kept_usage},
      {head4 + "kept best 1 1 2027-01-02 2 0 0\n", kept_usage},
      {head4 + "kept best 1 1 2027-01-02 0 0 9223372036854775807\n", kept_usage},
      {head4 + "game 10 5 1 1 2027-01-02 0\n", game_usage},
      {head4 + "game 0 5 1 0 2027-01-02 0\n", game_usage},
      {"kestrin-recording 2\nseed 1\nscene Game\ncontent 0000000000000000\n",
       "r.rec: the recording names no game version"},
      {"kestrin-recording 2\nseed 1\nscene Game\ngame-version 1.0.0\n",
       "r.rec: the recording names no content digest"},
      {head2 + "content 12ab\n", "r.rec:6: expected 'content <16 hexadecimal digits>'"},
      {head2 + "game-version 1 2\n", "r.rec:6: expected 'game-version <version>'"},
      {head + "content 0000000000000000\n", "r.rec:4: expected a frame number or a setting, not 'content'"},
      {"kestrin-recording 1\nscene Game\n", "r.rec: the recording names no seed"},
      {head + "3 key-down Banana\n", "r.rec:4: expected 'key-down <Key>'"},
      {head + "3 pointer down 1 nan mouse 0\n",
       "r.rec:4: expected 'pointer <down|move|up> <x> <y> <mouse|touch> <n>'"},
      {head + "3 pointer down 1 2 touch 12\n",
       "r.rec:4: expected 'pointer <down|move|up> <x> <y> <mouse|touch> <n>'"},
      {head + "3 jump\n",
       "r.rec:4: unknown event 'jump' (key-down, key-up, pointer, release-all, lose-focus, pad-added, "
       "pad-removed, pad-button, pad-axis)"},
      {head + "3 pad-button 4 A down\n", "r.rec:4: expected 'pad-button <pad> <Button> <down|up>'"},
      {head + "3 pad-axis 0 LeftX inf\n", "r.rec:4: expected 'pad-axis <pad> <Axis> <value>'"},
      {head + "5 release-all\n3 release-all\n", "r.rec:5: frame 3 comes after frame 5"},
      {head + "check 60 123\n", "r.rec:4: expected 'check <frames> <16 hexadecimal digits>'"},
      {head + "end 60 0000000000000000\n1 release-all\n", "r.rec:5: nothing may follow the end line"},
      {head + "frame-time 0\n", "r.rec:4: expected 'frame-time <seconds between 0 and 1>'"},
      {head + "store highscore lots\n", "r.rec:4: expected 'store <key> <integer>'"},
      {head + "volume 3\n", "r.rec:4: expected a frame number or a setting, not 'volume'"},
      // The command line's ranges: no frame count that overflows or never
      // ends, no advertising setting that --ad-... would refuse.
      {head + "9223372036854775807 release-all\n",
       "r.rec:4: frame 9223372036854775807 is beyond the longest run (1000000000 frames)"},
      {head + "check 9223372036854775807 0000000000000000\n",
       "r.rec:4: frame 9223372036854775807 is beyond the longest run (1000000000 frames)"},
      {head + "end 1000000001 0000000000000000\n",
       "r.rec:4: frame 1000000001 is beyond the longest run (1000000000 frames)"},
      {head + "ads nan 1 0 3 -1 1\n", ads_usage},
      {head + "ads 0.25 inf 0 3 -1 1\n", ads_usage},
      {head + "ads -0.5 1 0 3 -1 1\n", ads_usage},
      {head + "ads 0.25 7 0 3 -1 1\n", ads_usage},
      {head + "ads 0.25 1 0 3 -2 1\n", ads_usage},
      {head + "ads 0.25 1 0 3601 -1 1\n", ads_usage},
      // Words from the file are shown printable and cut short.
      {head + "3 key\x1b]0;x\x07\n",
       "r.rec:4: unknown event 'key\\x1b]0;x\\x07' (key-down, key-up, pointer, "
       "release-all, lose-focus, pad-added, pad-removed, pad-button, pad-axis)"},
      {head + std::string(100000, 'v') + "\n", "r.rec:4: expected a frame number or a setting, not '" +
                                                   std::string(64, 'v') + "... (100000 characters)'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseRecording(c.text, "r.rec", errors)) << c.text;
    // front() on an empty vector is undefined, so a refusal without a message must stop the test
    // here. Only the first error is compared; further ones may follow it.
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_EQ(errors.front(), c.error) << c.text;
  }
}

TEST(RecordingTest, AReplayTakesItsStartFromTheRecording) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The conflicting option comes after --replay in some cases and before it in others. Both orders
  // must be refused, so a check made only while reading the later option's predecessors would not
  // do.
  const Case cases[] = {
      {{"--replay", "r.rec", "--seed", "3"},
       "--seed cannot be used with --replay: the recording sets how the run starts"},
      {{"--replay", "r.rec", "--autopilot"},
       "--autopilot cannot be used with --replay: the recording sets how the run starts"},
      {{"--record", "a.rec", "--replay", "r.rec"},
       "--record cannot be used with --replay: the recording sets how the run starts"},
      {{"--ad-fill", "0", "--replay", "r.rec"},
       "--ad-fill cannot be used with --replay: the recording sets how the run starts"},
      {{"--check"}, "--check needs --replay FILE"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // These options are allowed because they leave the start alone: they concern checking, display,
  // the dump and how long the run lasts.
  auto o = ParseOptions({"--replay", "r.rec", "--check", "--headless", "--dump", "d.json", "--frames", "9"},
                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->replay_file, "r.rec");
  EXPECT_TRUE(o->check);
}

}  // namespace
}  // namespace kestrin
