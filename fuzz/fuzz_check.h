#pragma once
// What the fuzz targets share: a broken promise stops the run.
#include <cstdlib>
#include <string>
#include <vector>

namespace kestrin::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Every message names the file it is about.
inline void CheckNamed(const std::vector<std::string>& messages, const std::string& file) {
  for (const std::string& m : messages) Check(m.rfind(file, 0) == 0);
}

}  // namespace kestrin::fuzz
