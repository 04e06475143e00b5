#pragma once
// Numbers in log lines and labels: plain decimals, never an exponent, with
// the fewest digits that read back as the same float ("1.5", "6.8", "0",
// "0.0001").
#include <charconv>
#include <string>

namespace kestrin {

inline std::string FormatFloat(float value) {
  if (value == 0.0f) return "0";  // also folds -0 to "0"
  char buffer[64];  // fixed notation: up to 39 whole digits or 45 decimals
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  (void)ec;
  return std::string(buffer, end);
}

}  // namespace kestrin
