#include "platform/core/contract.h"

#include <cstdio>
#include <cstdlib>

namespace kestrin {

void ContractBroken(const char* condition, const char* message, const char* file, int line) {
  std::fflush(stdout);  // the log lines before it, in order
  std::fprintf(stderr, "%s:%d: contract broken: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kestrin
