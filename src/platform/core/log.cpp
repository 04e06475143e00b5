/*
 * Keeps one log state for the whole process behind State, made on first use, which the Log
 * functions read or change. Write keeps a line and echoes it independently, so turning one off
 * leaves the other working.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace kestrin {
namespace {

struct LogState {
  std::vector<std::string> lines;
  bool echo = true;
  bool keep = true;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(std::string_view line) {
  LogState& s = State();
  if (s.keep) s.lines.emplace_back(line);
  if (s.echo) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
}

// The reference is to the live list, so later writes and Clear change it.
const std::vector<std::string>& Log::Lines() { return State().lines; }
void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }
bool Log::echo() { return State().echo; }
void Log::SetKeep(bool keep) {
  State().keep = keep;
  if (!keep) std::vector<std::string>().swap(State().lines);  // frees the storage too
}

}  // namespace kestrin
