#pragma once
// The game's log: plain lines, no levels or prefixes. Lines are echoed to
// stdout unless the echo is turned off (tests, benchmarks), and kept in memory
// so tests can read what was written unless keeping is turned off: the program
// turns it off, so a long session's log does not grow in memory.
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class Log {
 public:
  static void Write(std::string_view line);
  static const std::vector<std::string>& Lines();
  static void Clear();
  static void SetEcho(bool echo);
  static bool echo();
  static void SetKeep(bool keep);
};

}  // namespace kestrin
