#include "platform/core/numbers.h"
#include "platform/app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace kestrin {

std::vector<ScriptedInput> ParseInputScript(const std::string& text, const std::string& path,
                                            std::vector<std::string>& errors) {
  std::vector<ScriptedInput> events;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) {
      errors.push_back(path + ":" + std::to_string(number) + ": " + what);
    };
    ScriptedInput e;
    auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), e.frame);
    if (ec != std::errc() || p != w[0].data() + w[0].size() || e.frame < 0) {
      fail("expected a frame number, not '" + w[0] + "'");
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
        fail("unknown key '" + w[2] + "'");
        continue;
      }
      e.kind = verb == "down" ? ScriptedInput::Kind::key_down : ScriptedInput::Kind::key_up;
      e.key = *key;
    } else if (verb == "pointer-down" || verb == "pointer-move" || verb == "pointer-up" ||
               verb == "touch-down" || verb == "touch-move" || verb == "touch-up") {
      e.touch = verb.starts_with("touch-");
      float x = 0.0f;
      float y = 0.0f;
      // Only a finger has a number; the mouse is pointer 0.
      bool ok = w.size() == 4 || (e.touch && w.size() == 5);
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
      const std::string phase = verb.substr(verb.find('-') + 1);
      e.kind = phase == "down"   ? ScriptedInput::Kind::pointer_down
               : phase == "move" ? ScriptedInput::Kind::pointer_move
                                 : ScriptedInput::Kind::pointer_up;
      e.window_position = {x, y};
    } else {
      fail("unknown event '" + verb +
           "' (down, up, pointer-down, pointer-move, pointer-up, touch-down, touch-move, touch-up)");
      continue;
    }
    events.push_back(e);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
  return events;
}

void ApplyScriptedInput(const std::vector<ScriptedInput>& script, std::size_t& cursor,
                        long long frame, int window_height, Input& input) {
  while (cursor < script.size() && script[cursor].frame <= frame) {
    const ScriptedInput& e = script[cursor++];
    const Vec2 screen{e.window_position.x, static_cast<float>(window_height) - e.window_position.y};
    switch (e.kind) {
      case ScriptedInput::Kind::key_down: input.Press(e.key); break;
      case ScriptedInput::Kind::key_up: input.Release(e.key); break;
      case ScriptedInput::Kind::pointer_down: input.Pointer(PointerPhase::down, screen, e.touch, e.pointer); break;
      case ScriptedInput::Kind::pointer_move: input.Pointer(PointerPhase::move, screen, e.touch, e.pointer); break;
      case ScriptedInput::Kind::pointer_up: input.Pointer(PointerPhase::up, screen, e.touch, e.pointer); break;
    }
  }
}

}  // namespace kestrin
