#pragma once
// Numbers in log lines and labels: plain decimals, never an exponent, with
// the fewest digits that read back as the same float ("1.5", "6.8", "0",
// "0.0001").
#include <string>

#include "platform/core/numbers.h"

namespace kestrin {

inline std::string FormatFloat(float value) {
  if (value == 0.0f) return "0";  // also folds -0 to "0"
  return PrintFixed(value);
}

}  // namespace kestrin
