/*
 * Writes a run as lines of text and reads such text back. WriteStart and EventText form the lines
 * both for RecordingWriter, which writes to a file as the run goes on, and for RecordingText,
 * which writes out a run held in memory. ParseRecording takes the same words apart with ReadEvent
 * and ReadKept, so a change to the form of a line has to be made on both sides. The format number
 * on the first line decides which settings the parser accepts, and SceneChecksum takes a format to
 * choose its hash. ContentDigest gives the value that ties a recording to a content folder.
 */
#include "platform/app/recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <sstream>

#include "platform/app/input_script.h"
#include "platform/app/options.h"
#include "platform/content/text_files.h"
#include "platform/content/content.h"
#include "platform/core/numbers.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

constexpr const char* kMagic = "kestrin-recording";
constexpr int kVersion = kRecordingFormat;
// The tests on r.version in ParseRecording and the older hash in SceneChecksum exist for the
// formats from this one up to kVersion.
constexpr int kOldestVersion = 1;
// A run keeps a handful of games; far more kept lines is not a recording.
constexpr std::size_t kMaxKeptLines = 64;

// Recordings hold digests made with these two values, so changing either would make unchanged
// content look different.
constexpr std::uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// Carries h from call to call, so several pieces hash as one stream.
void Fnv(std::uint64_t& h, const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Without the cast a byte such as 0xff would be sign-extended where char is signed, and the
    // digest would depend on the platform.
    h ^= static_cast<unsigned char>(data[i]);
    h *= kFnvPrime;
  }
}

// Shortest text that reads back as the same float.
std::string FloatText(float f) { return PrintShortest(f); }

// The whole word must be a number. After a false, out may still have been written ("12x" leaves 12
// in an integer), so callers must not use it. ParseRecording reads straight into its result and
// gets by because any complaint makes it return nothing.
template <typename T>
bool ReadNumber(const std::string& word, T& out) {
  auto [p, ec] = [&] {
    if constexpr (std::is_floating_point_v<T>) {
      return kestrin::ReadNumber(word.data(), word.data() + word.size(), out);
    } else {
      return std::from_chars(word.data(), word.data() + word.size(), out);
    }
  }();
  return ec == std::errc() && p == word.data() + word.size();
}

std::string FramesBeyondText(const std::string& frames) {
  return "frame " + ShownWord(frames) + " is beyond the longest run (" + std::to_string(kMaxFrames) +
         " frames)";
}

// Wants exactly the 16 digits that ChecksumText writes: "00000000000000ff" is 255, while "ff" is
// refused. A shortened checksum is thus reported as damage instead of being read as a smaller
// number.
bool ReadChecksum(const std::string& word, std::uint64_t& out) {
  if (word.size() != 16) return false;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out, 16);
  return ec == std::errc() && p == word.data() + word.size();
}

// With no default case, a compiler can warn when a phase is added and not named here. The words
// must stay those that ReadEvent compares with.
const char* PhaseName(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::down:
      return "down";
    case PointerPhase::move:
      return "move";
    case PointerPhase::up:
      return "up";
  }
  return "down";
}

// Gives the words that follow the frame number, in the order ReadEvent expects them. A driven
// event gets "auto" in front, so removing pad 1 is "pad-removed 1" or "auto pad-removed 1".
std::string EventText(const InputEvent& e) {
  std::string text = e.driven ? "auto " : "";
  switch (e.kind) {
    case InputEvent::Kind::press:
      return text + "key-down " + std::string(KeyName(e.key));
    case InputEvent::Kind::release:
      return text + "key-up " + std::string(KeyName(e.key));
    case InputEvent::Kind::pointer:
      return text + "pointer " + PhaseName(e.pointer.phase) + " " + FloatText(e.pointer.position.x) + " " +
             FloatText(e.pointer.position.y) + (e.pointer.touch ? " touch " : " mouse ") +
             std::to_string(e.pointer.pointer);
    case InputEvent::Kind::release_all:
      return text + "release-all";
    case InputEvent::Kind::lose_focus:
      return text + "lose-focus";
    case InputEvent::Kind::pad_added:
      return text + "pad-added " + std::to_string(e.pad);
    case InputEvent::Kind::pad_removed:
      return text + "pad-removed " + std::to_string(e.pad);
    case InputEvent::Kind::pad_button:
      return text + "pad-button " + std::to_string(e.pad) + " " + std::string(PadButtonName(e.button)) +
             (e.button_down ? " down" : " up");
    case InputEvent::Kind::pad_axis:
      return text + "pad-axis " + std::to_string(e.pad) + " " + std::string(PadAxisName(e.axis)) + " " +
             FloatText(e.value);
  }
  return text;
}

// Reads "[auto] <event...>" from w[1...]; returns the complaint or "".
std::string ReadEvent(const std::vector<std::string>& w, InputEvent& e) {
  // w[0] is the frame number, which ParseRecording has already read.
  std::size_t i = 1;
  if (i < w.size() && w[i] == "auto") {
    e.driven = true;
    ++i;
  }
  if (i >= w.size()) return "expected an event after the frame number";
  const std::string& verb = w[i];
  // The number of words after the verb. For "12 auto pad-added 1" there are 4 words and i is 2, so
  // args is 1. Each branch tests it before touching w[i + 1] and beyond.
  const std::size_t args = w.size() - i - 1;
  if (verb == "key-down" || verb == "key-up") {
    // The name is looked up only when there is exactly one argument; otherwise w[i + 1] might not
    // exist.
    auto key = args == 1 ? KeyFromName(w[i + 1]) : std::nullopt;
    if (!key || *key == Key::None) return "expected '" + verb + " <Key>'";
    e.kind = verb == "key-down" ? InputEvent::Kind::press : InputEvent::Kind::release;
    e.key = *key;
    return {};
  }
  if (verb == "pointer") {
    std::string usage = "expected 'pointer <down|move|up> <x> <y> <mouse|touch> <n>'";
    if (args != 5) return usage;
    const std::string& phase = w[i + 1];
    // Fields are filled as they are read, so a refused line leaves e half set. ParseRecording
    // drops the event in that case.
    if (phase == "down") e.pointer.phase = PointerPhase::down;
    else if (phase == "move") e.pointer.phase = PointerPhase::move;
    else if (phase == "up") e.pointer.phase = PointerPhase::up;
    else return usage;
    if (!ReadNumber(w[i + 2], e.pointer.position.x) || !ReadNumber(w[i + 3], e.pointer.position.y) ||
        !std::isfinite(e.pointer.position.x) || !std::isfinite(e.pointer.position.y))
      return usage;
    if (w[i + 4] != "mouse" && w[i + 4] != "touch") return usage;
    e.pointer.touch = w[i + 4] == "touch";
    if (!ReadNumber(w[i + 5], e.pointer.pointer) || e.pointer.pointer < 0 || e.pointer.pointer > 9)
      return usage;
    e.kind = InputEvent::Kind::pointer;
    return {};
  }
  if ((verb == "release-all" || verb == "lose-focus") && args == 0) {
    e.kind = verb == "release-all" ? InputEvent::Kind::release_all : InputEvent::Kind::lose_focus;
    return {};
  }
  const bool pad_verb =
      verb == "pad-added" || verb == "pad-removed" || verb == "pad-button" || verb == "pad-axis";
  if (pad_verb) {
    std::string usage = verb == "pad-button" ? "expected 'pad-button <pad> <Button> <down|up>'"
                        : verb == "pad-axis" ? "expected 'pad-axis <pad> <Axis> <value>'"
                                             : "expected '" + verb + " <pad>'";
    // A button or axis takes three words (pad, name, state or value), the other pad events just
    // the pad. Comparing args first below guarantees that w[i + 1] to w[i + 3] exist where they
    // are read.
    const std::size_t wanted = verb == "pad-button" || verb == "pad-axis" ? 3 : 1;
    if (args != wanted || !ReadNumber(w[i + 1], e.pad) || e.pad < 0 || e.pad >= kMaxPads) return usage;
    if (verb == "pad-added" || verb == "pad-removed") {
      e.kind = verb == "pad-added" ? InputEvent::Kind::pad_added : InputEvent::Kind::pad_removed;
      return {};
    }
    if (verb == "pad-button") {
      auto button = PadButtonFromName(w[i + 2]);
      if (!button || *button == PadButton::None || (w[i + 3] != "down" && w[i + 3] != "up")) return usage;
      e.kind = InputEvent::Kind::pad_button;
      e.button = *button;
      e.button_down = w[i + 3] == "down";
      return {};
    }
    auto axis = PadAxisFromName(w[i + 2]);
    // PadAxis::Count is turned away here as PadButton::None is above, so neither reaches a parsed
    // event.
    if (!axis || *axis == PadAxis::Count || !ReadNumber(w[i + 3], e.value) || !std::isfinite(e.value))
      return usage;
    e.kind = InputEvent::Kind::pad_axis;
    e.axis = *axis;
    return {};
  }
  return "unknown event '" + ShownWord(verb) +
         "' (key-down, key-up, pointer, release-all, lose-focus, pad-added, pad-removed, pad-button, "
         "pad-axis)";
}

// The four words that "kept" and "game" lines share, such as "120 3 YYYY-MM-DD 1" for score 120,
// area 3, a daily game. ReadKept reads them back. The slot and the frames are left to WriteStart
// because the two lines place them differently.
std::string KeptText(const KeptGame& k) {
  return std::to_string(k.score) + " " + std::to_string(k.area) + " " + k.date + " " + (k.daily ? "1" : "0");
}

// The lines of the start of a run, up to its first event.
void WriteStart(std::ostream& out, const Recording& start) {
  // The header is written in the current format, whatever format start itself was read in. A start
  // without a content digest gets sixteen zeros, since the parser demands a content line from
  // format 2 on.
  const AdSettings& a = start.ads;
  out << kMagic << " " << kVersion << "\n"
      << "game-version " << start.game_version << "\n"
      << "content " << ChecksumText(start.content_digest.value_or(0)) << "\n"
      << "seed " << start.seed << "\n"
      << "scene " << start.scene << "\n"
      << "frame-time " << FloatText(start.frame_time) << "\n"
      << "ads " << FloatText(a.latency) << " " << FloatText(a.fill) << " " << FloatText(a.show_failure) << " "
      << FloatText(a.rewarded_seconds) << " " << FloatText(a.close_after) << " " << a.seed << "\n";
  // A key must be a single word, because the parser refuses a store line that is not exactly three
  // words.
  for (const auto& [key, value] : start.store) out << "store " << key << " " << value << "\n";
  // This line and those below are left out when there is nothing to say. An empty date in
  // particular would make a line the parser refuses.
  if (!start.date.empty()) out << "date " << start.date << "\n";
  if (start.can_watch) out << "watch 1\n";
  for (const KeptGame& k : start.kept)
    out << "kept " << k.slot << " " << KeptText(k) << " " << k.start << " " << k.end << "\n";
  if (start.game) {
    const KeptGame& g = *start.game;
    out << "game " << g.start << " " << g.end << " " << KeptText(g) << "\n";
  }
}

// Reads "<score> <area> <date> <daily>" from w[from...].
bool ReadKept(const std::vector<std::string>& w, std::size_t from, KeptGame& k) {
  // The size test comes first so that the later reads stay inside w. Score and area are written
  // while they are tested; date and daily are stored by the closing comma expression, which runs
  // once the rest has passed and yields true.
  return from + 4 <= w.size() && ReadNumber(w[from], k.score) && k.score >= 0 &&
         ReadNumber(w[from + 1], k.area) && k.area >= 1 && ReadDayDate(w[from + 2]) &&
         (w[from + 3] == "0" || w[from + 3] == "1") &&
         ((k.date = w[from + 2]), (k.daily = w[from + 3] == "1"), true);
}

bool ReadFrameCount(const std::string& word, long long& frames) {
  return ReadNumber(word, frames) && IsFrameCount(frames);
}

// The first line's words: "kestrin-recording <format>".
bool ReadMagic(const std::vector<std::string>& w, int& version) {
  // True for any format number, even one this build cannot read, so that callers can tell a
  // recording of another format from a file that is no recording.
  return w.size() == 2 && w[0] == kMagic && ReadNumber(w[1], version);
}

bool Readable(int version) { return version >= kOldestVersion && version <= kVersion; }

}  // namespace

std::string RecordingText(const Recording& r, long long frames) { return RecordingText(r, r, frames); }

// Takes the header and the end line from start, the events and checks from r, so a run can be cut
// under a different header. An event carries the index of its frame and a check the count of
// frames run: with frames at 100 the last event kept is of frame 99, while the check at 100 still
// belongs.
std::string RecordingText(const Recording& start, const Recording& r, long long frames) {
  std::ostringstream out;
  WriteStart(out, start);
  std::size_t check = 0;
  // Continues from where the last call stopped, which relies on r.checks being in rising order.
  // Checks up to an event's frame go before it: the check after 60 frames precedes the events of
  // frame 60, the 61st.
  auto checks_up_to = [&](long long frames) {
    for (; check < r.checks.size() && r.checks[check].frames <= frames; ++check)
      out << "check " << r.checks[check].frames << " " << ChecksumText(r.checks[check].checksum) << "\n";
  };
  for (const Recording::Event& e : r.events) {
    // Stopping here instead of skipping relies on the events being in frame order, which
    // ParseRecording enforces for those it reads.
    if (e.frame >= frames) break;
    checks_up_to(e.frame);
    out << e.frame << " " << EventText(e.event) << "\n";
  }
  checks_up_to(frames);
  // A negative count means the run has no end yet. The line takes its count from start, not from
  // the cut, so the caller has to set the two to agree.
  if (start.frames >= 0) out << "end " << start.frames << " " << ChecksumText(start.final_checksum) << "\n";
  return out.str();
}

std::string ChecksumText(std::uint64_t checksum) {
  // Sixteen digits and the closing NUL. The zero padding in the format is what lets ReadChecksum
  // insist on 16 characters.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(checksum));
  return buffer;
}

// Pass the format of the recording being compared with: formats 1 and 2 hold hashes of the text
// dump, later ones those of HashWorld, and the two do not agree for the same scene. The older
// branch, with the text it hashes, has to stay as it is for those recordings to check.
std::uint64_t SceneChecksum(const World& world, const ComponentRegistry& registry, int format) {
  if (format >= 3) return HashWorld(world, registry);
  // FNV-1a over the compact dump.
  const std::string text = DumpWorldText(world, registry);
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Covers the relative name, size and bytes of each file found, so moving the whole folder does not
// change the digest but renaming a file in it does. Names starting with a dot are left out. A
// folder that cannot be opened gives the bare starting value.
std::uint64_t ContentDigest(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  // The error_code forms end the walk on a failure instead of throwing.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '.') {
      // Skipping the folder's own entry is not enough: the walk would still enter it, and a file
      // such as .cache/a.txt passes the dot test by its own name.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // A separate code, so that a broken link is passed over and does not end the loop through ec.
    std::error_code kind;
    if (!it->is_regular_file(kind) || kind) continue;  // folders, links that lead nowhere
    files.emplace_back(it->path().lexically_relative(folder).generic_string(), it->path());
  }
  // Directory order is unspecified and can differ between machines, so the digest would differ too
  // without the sort.
  std::sort(files.begin(), files.end());
  std::uint64_t h = kFnvOffset;
  std::string bytes;
  for (const auto& [name, path] : files) {
    Fnv(h, name.data(), name.size() + 1);  // with its NUL: "ab" + "c" is not "a" + "bc"
    bytes.clear();
    // An unreadable file still counts, under a fixed text, so the digest differs from that of a
    // folder without the file.
    if (!ReadWholeFile(path.string(), bytes)) bytes = "\xff unreadable";
    // The size goes in before the bytes, so the end of one file cannot be taken for the name of
    // the next.
    const std::string size = std::to_string(bytes.size());
    Fnv(h, size.data(), size.size() + 1);
    Fnv(h, bytes.data(), bytes.size());
  }
  return h;
}

// Comes first and replaces an existing file. Events and Check then follow as the run goes on, and
// End closes it. Binary mode keeps line ends the same on every platform.
bool RecordingWriter::Open(const std::string& path, const Recording& start, std::string& error) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "cannot write the recording " + path;
    return false;
  }
  WriteStart(out_, start);
  return static_cast<bool>(out_);
}

// A frame without events leaves no line. Frames must not go down from call to call, or
// ParseRecording refuses the result.
void RecordingWriter::Events(long long frame, const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) out_ << frame << " " << EventText(e) << "\n";
}

void RecordingWriter::Check(long long frames, std::uint64_t checksum) {
  out_ << "check " << frames << " " << ChecksumText(checksum) << "\n";
}

// Has to be the last call, as the parser accepts nothing after an end line. The flush hands over
// the buffered lines now instead of when the stream is closed.
void RecordingWriter::End(long long frames, std::uint64_t checksum) {
  out_ << "end " << frames << " " << ChecksumText(checksum) << "\n";
  out_.flush();
}

// Looks no further than the first line that has words, so a file can be classed without parsing
// the run.
RecordingHeader ReadRecordingHeader(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = ScriptWords(line);
    if (w.empty()) continue;
    int version = 0;
    if (!ReadMagic(w, version)) return RecordingHeader::none;
    return Readable(version) ? RecordingHeader::readable : RecordingHeader::other_format;
  }
  return RecordingHeader::none;
}

std::optional<Recording> ParseRecording(const std::string& text, const std::string& path,
                                        std::vector<std::string>& errors) {
  Recording r;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool magic = false;
  bool have_seed = false;
  bool have_scene = false;
  // The caller's list may already hold complaints about something else; the result depends only on
  // those added from here on.
  const std::size_t errors_before = errors.size();
  std::size_t failures = 0;  // the first kErrorsShownPerFile are listed, the rest counted
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = ScriptWords(line);
    if (w.empty()) continue;
    // Counts each failure but lists only the first few, so a badly damaged file does not flood the
    // log. Parsing goes on after a bad line to report several at once.
    auto fail = [&](const std::string& what) {
      if (failures++ < kErrorsShownPerFile)
        errors.push_back(path + ":" + std::to_string(number) + ": " + what);
    };
    if (!magic) {
      int version = 0;
      if (!ReadMagic(w, version)) {
        fail("not a kestrin recording (it starts with '" + std::string(kMagic) + " " +
             std::to_string(kVersion) + "')");
        return std::nullopt;
      }
      // Stops at once, because the lines of an unknown format cannot be judged.
      if (!Readable(version)) {
        fail("recording version " + ShownWord(w[1]) + " is not one this build reads (" +
             std::to_string(kOldestVersion) + " to " + std::to_string(kVersion) + ")");
        return std::nullopt;
      }
      r.version = version;
      magic = true;
      continue;
    }
    // Within this loop only an end line sets r.frames, so it doubles as the mark that the
    // recording has ended.
    if (r.frames >= 0) {
      fail("nothing may follow the end line");
      continue;
    }
    const std::string& head = w[0];
    // A setting that is newer than the file's format falls through to the last branch and is
    // refused there as neither a frame number nor a setting.
    if (head == "game-version" && r.version >= 2) {
      if (w.size() != 2) fail("expected 'game-version <version>'");
      else r.game_version = w[1];
    } else if (head == "content" && r.version >= 2) {
      std::uint64_t digest = 0;
      if (w.size() != 2 || !ReadChecksum(w[1], digest)) fail("expected 'content <16 hexadecimal digits>'");
      else r.content_digest = digest;
    } else if (head == "seed") {
      if (w.size() != 2 || !ReadNumber(w[1], r.seed)) fail("expected 'seed <whole number>'");
      // Set even when the line is bad, so that one mistake does not also bring the complaint that
      // no seed is named.
      have_seed = true;
    } else if (head == "scene") {
      if (w.size() != 2) fail("expected 'scene <name>'");
      else r.scene = w[1];
      have_scene = true;
    } else if (head == "frame-time") {
      if (w.size() != 2 || !ReadNumber(w[1], r.frame_time) || !(r.frame_time > 0.0f) || r.frame_time > 1.0f)
        fail("expected 'frame-time <seconds between 0 and 1>'");
    } else if (head == "ads") {
      AdSettings& a = r.ads;
      // The command line's ranges; a close-after of -1 is "never".
      if (w.size() != 7 || !ReadNumber(w[1], a.latency) || !ReadNumber(w[2], a.fill) ||
          !ReadNumber(w[3], a.show_failure) || !ReadNumber(w[4], a.rewarded_seconds) ||
          !ReadNumber(w[5], a.close_after) || !ReadNumber(w[6], a.seed) || !IsAdSeconds(a.latency) ||
          !IsAdChance(a.fill) || !IsAdChance(a.show_failure) || !IsAdSeconds(a.rewarded_seconds) ||
          !(a.close_after == -1.0f || IsAdSeconds(a.close_after)))
        fail(
            "expected 'ads <latency> <fill> <show-failure> <length> <close-after> <seed>': seconds from 0 "
            "to " +
            FloatText(kMaxAdSeconds) + " (close-after -1 for never), chances from 0 to 1");
    } else if (head == "store") {
      int value = 0;
      if (w.size() != 3 || !ReadNumber(w[2], value)) fail("expected 'store <key> <integer>'");
      else r.store[w[1]] = value;
    } else if (head == "date" && r.version >= 4) {
      if (w.size() != 2 || !ReadDayDate(w[1])) fail("expected 'date <YYYY-MM-DD>'");
      else r.date = w[1];
    } else if (head == "watch" && r.version >= 4) {
      if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) fail("expected 'watch <0|1>'");
      else r.can_watch = w[1] == "1";
    } else if (head == "kept" && r.version >= 4) {
      KeptGame k;
      // The size is tested first, as w[6] and w[7] are read below. In "kept best 120 3 YYYY-MM-DD
      // 0 10 900", words 2 to 5 go to ReadKept and the last two are the frames.
      const bool slot = w.size() == 8 && IsKeptSlot(w[1]);
      if (!slot || !ReadKept(w, 2, k) || !ReadFrameCount(w[6], k.start) || !ReadFrameCount(w[7], k.end)) {
        fail(
            "expected 'kept <best|daily|last-1|last-2|last-3|imported> <score> <area> <YYYY-MM-DD> <daily "
            "0|1> <start> <end>'");
      } else if (r.kept.size() >= kMaxKeptLines) {
        fail("more than " + std::to_string(kMaxKeptLines) + " kept lines");
      } else {
        k.slot = w[1];
        r.kept.push_back(k);
      }
    } else if (head == "game" && r.version >= 4) {
      KeptGame g;
      // A game may start and end on the same frame. ReadKept comes last and starts at w[3],
      // because this line puts the frames before the score.
      if (w.size() != 7 || !ReadFrameCount(w[1], g.start) || !ReadFrameCount(w[2], g.end) ||
          g.end < g.start || !ReadKept(w, 3, g))
        fail(
            "expected 'game <start> <end> <score> <area> <YYYY-MM-DD> <daily 0|1>' (start no later than "
            "end)");
      else r.game = g;
    } else if (head == "check" || head == "end") {
      long long frames = 0;
      std::uint64_t sum = 0;
      if (w.size() != 3 || !ReadNumber(w[1], frames) || frames < 0 || !ReadChecksum(w[2], sum)) {
        fail("expected '" + head + " <frames> <16 hexadecimal digits>'");
        continue;
      }
      // Tested apart from the form, so a count of 1000000001 is told that it is too long instead
      // of being shown the usage.
      if (!IsFrameCount(frames)) {
        fail(FramesBeyondText(w[1]));
        continue;
      }
      if (head == "check") {
        r.checks.push_back({frames, sum});
      } else {
        r.frames = frames;
        r.final_checksum = sum;
      }
    } else {
      Recording::Event e;
      if (!ReadNumber(head, e.frame) || e.frame < 0) {
        fail("expected a frame number or a setting, not '" + ShownWord(head) + "'");
        continue;
      }
      if (!IsFrameCount(e.frame)) {
        fail(FramesBeyondText(head));
        continue;
      }
      // Equal frames are fine, as one frame can have several events and they keep their order: 12,
      // 12, 15 passes, 15 then 12 does not. A refused line was not stored, so the comparison is
      // with the last accepted event.
      if (!r.events.empty() && e.frame < r.events.back().frame) {
        fail("frame " + ShownWord(head) + " comes after frame " + std::to_string(r.events.back().frame));
        continue;
      }
      if (std::string what = ReadEvent(w, e.event); !what.empty()) {
        fail(what);
        continue;
      }
      r.events.push_back(e);
    }
  }
  if (failures > kErrorsShownPerFile) errors.push_back(MoreErrorsLine(path, failures - kErrorsShownPerFile));
  // Reached without the first line only when the text had no words at all; any other wrong start
  // has returned above.
  if (!magic) {
    errors.push_back(path + ": empty, not a kestrin recording");
    return std::nullopt;
  }
  // Missing settings are added directly, outside the limit on listed failures. Format 1 has no
  // game version or content digest, so those are asked for from format 2 on.
  if (!have_seed) errors.push_back(path + ": the recording names no seed");
  if (!have_scene) errors.push_back(path + ": the recording names no scene");
  if (r.version >= 2 && r.game_version.empty())
    errors.push_back(path + ": the recording names no game version");
  if (r.version >= 2 && !r.content_digest) errors.push_back(path + ": the recording names no content digest");
  // A missing end line is no error: the recording is returned with r.frames untouched, which is
  // how a run that was cut off can still be read.
  if (errors.size() != errors_before) return std::nullopt;
  return r;
}

}  // namespace kestrin
