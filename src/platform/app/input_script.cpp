/*
 * Turns the text of an input script into a list of events stamped with frames, and later plays
 * that list into an Input. Parsing goes line by line: the words are split, the frame number is
 * checked, and the verb then decides which fields of the event are filled. A bad line is reported
 * and dropped while the lines after it are still read. The finished list is sorted by frame, and
 * playback relies on that, because it walks the list with a cursor that the caller keeps between
 * calls and that only moves forward.
 */
#include "platform/core/numbers.h"
#include "platform/app/input_script.h"
#include "platform/app/options.h"
#include "platform/content/text_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <type_traits>

namespace kestrin {
namespace {

// The whole word as a number (a float through ReadNumber, which every build has).
template <typename T>
bool ParseWhole(const std::string& word, T& value) {
  // The two readers may return different types, so the choice sits in a lambda whose return type
  // follows the branch kept for T; both results unpack into an end pointer and an error code.
  auto [p, ec] = [&] {
    if constexpr (std::is_floating_point_v<T>) {
      return ReadNumber(word.data(), word.data() + word.size(), value);
    } else {
      return std::from_chars(word.data(), word.data() + word.size(), value);
    }
  }();
  // Success alone is not enough, as the readers stop at the first character that does not fit:
  // "12x" reads as 12 with p left on the x, and is refused here.
  return ec == std::errc() && p == word.data() + word.size();
}

// The pad events: w[1] is "pad-...". The pad number, optional, comes last.
template <typename Fail>
bool ParsePadEvent(const std::vector<std::string>& w, ScriptedInput& e, Fail&& fail) {
  // Fields of `e` are filled before all checks are done, so after a false return the event is half
  // written and the caller must drop it. Each failing path has already called `fail` once, so the
  // caller reports nothing more.
  const std::string& verb = w[1];
  const std::string pad_range = "the pad 0 to " + std::to_string(kMaxPads - 1);
  std::size_t args = 0;  // words between the verb and the pad number
  std::string usage;
  if (verb == "pad-down" || verb == "pad-up") {
    e.kind = verb == "pad-down" ? ScriptedInput::Kind::pad_down : ScriptedInput::Kind::pad_up;
    args = 1;
    usage = "'" + verb + " <Button> [<pad>]'";
  } else if (verb == "pad-axis") {
    e.kind = ScriptedInput::Kind::pad_axis;
    args = 2;
    usage = "'pad-axis <Axis> <value> [<pad>]'";
  } else if (verb == "pad-added" || verb == "pad-removed") {
    e.kind = verb == "pad-added" ? ScriptedInput::Kind::pad_added : ScriptedInput::Kind::pad_removed;
    usage = "'" + verb + " [<pad>]'";
  } else {
    fail("unknown event '" + ShownWord(verb) + "' (pad-down, pad-up, pad-axis, pad-added, pad-removed)");
    return false;
  }
  // The frame and the verb are two words, the arguments follow, and one more word may name the
  // pad. For pad-axis, args is 2, so four words ("10 pad-axis LeftX 0.5") or five are accepted.
  // The later reads of w[2] and w[3] depend on this check.
  if (w.size() != 2 + args && w.size() != 3 + args) {
    fail("expected " + usage + ", " + pad_range);
    return false;
  }
  // Without the extra word e.pad keeps its default of 0.
  if (w.size() == 3 + args && (!ParseWhole(w[2 + args], e.pad) || e.pad < 0 || e.pad >= kMaxPads)) {
    fail("expected " + usage + ", " + pad_range + ", not '" + ShownWord(w[2 + args]) + "'");
    return false;
  }
  if (e.kind == ScriptedInput::Kind::pad_down || e.kind == ScriptedInput::Kind::pad_up) {
    auto button = PadButtonFromName(w[2]);
    // A name that maps to None is refused like an unknown one, so a pad button event always
    // carries a real button.
    if (!button || *button == PadButton::None) {
      fail("unknown pad button '" + ShownWord(w[2]) +
           "' (A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, "
           "LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight)");
      return false;
    }
    e.pad_button = *button;
  }
  if (e.kind == ScriptedInput::Kind::pad_axis) {
    auto axis = PadAxisFromName(w[2]);
    if (!axis) {
      fail("unknown pad axis '" + ShownWord(w[2]) +
           "' (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)");
      return false;
    }
    e.pad_axis = *axis;
    const bool trigger = *axis == PadAxis::LeftTrigger || *axis == PadAxis::RightTrigger;
    const float low = trigger ? 0.0f : -1.0f;
    // The finite check is what stops a NaN: it compares false with both bounds and would otherwise
    // pass the range test. With a trigger -0.5 fails because low is 0, while a stick accepts it.
    if (!ParseWhole(w[3], e.axis_value) || !std::isfinite(e.axis_value) || e.axis_value < low ||
        e.axis_value > 1.0f) {
      fail("expected an axis value from " + std::string(trigger ? "0" : "-1") + " to 1, not '" +
           ShownWord(w[3]) + "'");
      return false;
    }
  }
  return true;
}

}  // namespace

// The line is taken by value because the comment is cut off in place. A '#' counts even inside a
// word, so "5 down A#x" gives 5, down and A. Splitting on white space also swallows the carriage
// return of a Windows line end, and a blank or comment-only line gives an empty list.
std::vector<std::string> ScriptWords(std::string line) {
  if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string s; words >> s;) w.push_back(s);
  return w;
}

std::vector<ScriptedInput> ParseInputScript(const std::string& text, const std::string& path,
                                            std::vector<std::string>& errors) {
  std::vector<ScriptedInput> events;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  std::size_t failures = 0;  // the first kErrorsShownPerFile are listed, the rest counted
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = ScriptWords(line);
    if (w.empty()) continue;
    // The counter rises for every bad line, also for those past the limit that are not listed,
    // because the closing summary needs the full number.
    auto fail = [&](const std::string& what) {
      if (failures++ < kErrorsShownPerFile)
        errors.push_back(path + ":" + std::to_string(number) + ": " + what);
    };
    // `kind` has no default value, so every branch that reaches the push_back at the end of the
    // loop must set it.
    ScriptedInput e;
    auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), e.frame);
    // A number too large for the frame's type fails here through `ec`; one that fits but exceeds
    // the longest run gets the message of the next check.
    if (ec != std::errc() || p != w[0].data() + w[0].size() || e.frame < 0) {
      fail("expected a frame number, not '" + ShownWord(w[0]) + "'");
      continue;
    }
    if (!IsFrameCount(e.frame)) {
      fail("frame " + ShownWord(w[0]) + " is beyond the longest run (" + std::to_string(kMaxFrames) +
           " frames)");
      continue;
    }
    if (w.size() < 2) {
      fail("expected an event after the frame number");
      continue;
    }
    const std::string& verb = w[1];
    if (verb == "down" || verb == "up") {
      if (w.size() != 3) {
        fail("expected '" + verb + " <Key>'");
        continue;
      }
      auto key = KeyFromName(w[2]);
      if (!key || *key == Key::None) {
        fail("unknown key '" + ShownWord(w[2]) + "'");
        continue;
      }
      e.kind = verb == "down" ? ScriptedInput::Kind::key_down : ScriptedInput::Kind::key_up;
      e.key = *key;
    } else if (verb == "pointer-down" || verb == "pointer-move" || verb == "pointer-up" ||
               verb == "touch-down" || verb == "touch-move" || verb == "touch-up") {
      // Set before the words are checked, since both the allowed word count and the error message
      // depend on it.
      e.touch = verb.starts_with("touch-");
      float x = 0.0f;
      float y = 0.0f;
      // Only a finger has a number; the mouse is pointer 0.
      bool ok = w.size() == 4 || (e.touch && w.size() == 5);
      // The coordinates may only be read once the word count is known to be 4 or 5. They may be
      // negative or outside the window; only values that are not finite are refused.
      if (ok) {
        auto rx = ReadNumber(w[2].data(), w[2].data() + w[2].size(), x);
        auto ry = ReadNumber(w[3].data(), w[3].data() + w[3].size(), y);
        ok = rx.ec == std::errc() && ry.ec == std::errc() && rx.ptr == w[2].data() + w[2].size() &&
             ry.ptr == w[3].data() + w[3].size() && std::isfinite(x) && std::isfinite(y);
      }
      if (ok && w.size() == 5) {
        auto rp = std::from_chars(w[4].data(), w[4].data() + w[4].size(), e.pointer);
        ok = rp.ec == std::errc() && rp.ptr == w[4].data() + w[4].size() && e.pointer >= 0 &&
             e.pointer < kMaxScriptedPointers;
      }
      if (!ok) {
        fail(e.touch ? "expected '" + verb + " <x> <y> [<finger>]' in window pixels, the finger 0 to " +
                           std::to_string(kMaxScriptedPointers - 1)
                     : "expected '" + verb + " <x> <y>' in window pixels");
        continue;
      }
      // Cutting up to the dash leaves the phase, so "touch-move" and "pointer-move" both become
      // "move" and share one kind; `touch` keeps them apart.
      const std::string phase = verb.substr(verb.find('-') + 1);
      e.kind = phase == "down"   ? ScriptedInput::Kind::pointer_down
               : phase == "move" ? ScriptedInput::Kind::pointer_move
                                 : ScriptedInput::Kind::pointer_up;
      e.window_position = {x, y};
    } else if (verb.starts_with("pad-")) {
      // `fail` is handed on so that pad errors carry the same path and line number and count
      // towards the same limit.
      if (!ParsePadEvent(w, e, fail)) continue;
    } else if (verb == "lose-focus") {
      if (w.size() != 2) {
        fail("expected 'lose-focus' alone");
        continue;
      }
      e.kind = ScriptedInput::Kind::lose_focus;
    } else {
      fail("unknown event '" + ShownWord(verb) +
           "' (down, up, pointer-down, pointer-move, pointer-up, touch-down, touch-move, touch-up, "
           "pad-down, pad-up, pad-axis, pad-added, pad-removed, lose-focus)");
      continue;
    }
    events.push_back(e);
  }
  // Only the lines that were not listed are counted here: three bad lines past the limit give a
  // summary of 3.
  if (failures > kErrorsShownPerFile) errors.push_back(MoreErrorsLine(path, failures - kErrorsShownPerFile));
  // Script lines may come in any frame order. The sort has to be stable so that events of one
  // frame keep the order they were written in; otherwise a key's down and up on the same frame
  // could swap and leave it held.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
  return events;
}

// Applies each event once, as long as the caller passes the same cursor back and the script stays
// sorted. The comparison is `<=`, so events of frames that were passed over are applied late, in
// order, instead of blocking the cursor.
void ApplyScriptedInput(const std::vector<ScriptedInput>& script, std::size_t& cursor, long long frame,
                        int window_height, Input& input) {
  while (cursor < script.size() && script[cursor].frame <= frame) {
    const ScriptedInput& e = script[cursor++];
    // Flips y with the height given for this call: at a height of 720, a script y of 100 becomes
    // 620. Key and pad events compute it too but do not use it.
    const Vec2 screen{e.window_position.x, static_cast<float>(window_height) - e.window_position.y};
    switch (e.kind) {
      case ScriptedInput::Kind::key_down:
        input.Press(e.key);
        break;
      case ScriptedInput::Kind::key_up:
        input.Release(e.key);
        break;
      case ScriptedInput::Kind::pointer_down:
        input.Pointer(PointerPhase::down, screen, e.touch, e.pointer);
        break;
      case ScriptedInput::Kind::pointer_move:
        input.Pointer(PointerPhase::move, screen, e.touch, e.pointer);
        break;
      case ScriptedInput::Kind::pointer_up:
        input.Pointer(PointerPhase::up, screen, e.touch, e.pointer);
        break;
      case ScriptedInput::Kind::pad_down:
        input.PadButtonEvent(e.pad, e.pad_button, true);
        break;
      case ScriptedInput::Kind::pad_up:
        input.PadButtonEvent(e.pad, e.pad_button, false);
        break;
      case ScriptedInput::Kind::pad_axis:
        input.PadAxisEvent(e.pad, e.pad_axis, e.axis_value);
        break;
      case ScriptedInput::Kind::pad_added:
        input.PadAdded(e.pad);
        break;
      case ScriptedInput::Kind::pad_removed:
        input.PadRemoved(e.pad);
        break;
      case ScriptedInput::Kind::lose_focus:
        // As a window that loses the focus: everything held is let go.
        input.ReleaseAll();
        input.LoseFocus();
        break;
    }
  }
}

}  // namespace kestrin
