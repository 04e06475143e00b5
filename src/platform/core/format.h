#pragma once
// Numbers in log lines and labels: the shortest decimal form that reads back
// as the same float ("1.5", "6.8", "0").
#include <charconv>
#include <string>

namespace kestrin {

inline std::string FormatFloat(float value) {
  if (value == 0.0f) return "0";  // also folds -0 to "0"
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

}  // namespace kestrin
