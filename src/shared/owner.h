#pragma once
// Which player a thing belongs to; shared by lives, scores, craft, shots and
// bursts. Content writes it as "p1" or "p2".
#include <string>
#include <vector>

namespace kestrin {

enum class Owner { p1 = 0, p2 = 1 };

// The content names of the owners, in the enum's order.
inline const std::vector<std::string>& OwnerNames() {
  static const std::vector<std::string> names{"p1", "p2"};
  return names;
}

}  // namespace kestrin
