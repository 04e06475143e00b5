#pragma once
// Scripted input for headless runs, one event a line, '#' starts a comment:
//   <frame> down <Key>        <frame> up <Key>
//   <frame> pointer-down <x> <y>   pointer-move, pointer-up likewise (the mouse)
//   <frame> touch-down <x> <y> [<finger>]   touch-move, touch-up likewise (a finger)
//   <frame> pad-down <Button> [<pad>]       pad-up likewise (a game controller)
//   <frame> pad-axis <Axis> <value> [<pad>] a stick or trigger moved to value
//   <frame> pad-added [<pad>]               pad-removed likewise (hot-plug)
//   <frame> lose-focus                      the window loses the focus (all let go)
// Pointer coordinates are window pixels, origin top left. The finger number
// (default 0) tells fingers held at the same time apart; the pad number
// (default 0) is the player's pad (0: first player, 1: second). Stick values
// run from -1 to 1 with y up, triggers from 0 to 1. Frames count from 0.
#include <string>
#include <vector>

#include "platform/core/input.h"

namespace kestrin {

// Ten fingers are plenty; a bound keeps a typo from making pointer 1000000.
inline constexpr int kMaxScriptedPointers = 10;

struct ScriptedInput {
  long long frame = 0;
  enum class Kind {
    key_down,
    key_up,
    pointer_down,
    pointer_move,
    pointer_up,
    pad_down,
    pad_up,
    pad_axis,
    pad_added,
    pad_removed,
    lose_focus
  } kind;
  Key key = Key::None;
  PadButton pad_button = PadButton::None;
  PadAxis pad_axis = PadAxis::LeftX;
  float axis_value = 0.0f;
  int pad = 0;
  Vec2 window_position;  // top-left origin
  bool touch = false;    // a finger rather than the mouse
  int pointer = 0;       // which finger
};

// The words of one line of a script or recording, its "#" comment dropped.
std::vector<std::string> ScriptWords(std::string line);

// Parses the whole script; every bad line is reported as "path:line: what".
std::vector<ScriptedInput> ParseInputScript(const std::string& text, const std::string& path,
                                            std::vector<std::string>& errors);

// Feeds the events stamped with `frame` into `input` (window height turns the
// top-left pointer coordinates into bottom-left screen ones).
void ApplyScriptedInput(const std::vector<ScriptedInput>& script, std::size_t& cursor, long long frame,
                        int window_height, Input& input);

}  // namespace kestrin
