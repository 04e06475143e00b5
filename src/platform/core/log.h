#pragma once
// The game's log: plain lines, no levels or prefixes. Every line is kept in
// memory so tests can read what was written, and echoed to stdout unless the
// echo is turned off (tests, benchmarks).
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
};

}  // namespace kestrin
