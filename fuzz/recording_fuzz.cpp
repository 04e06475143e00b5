// Fuzz target for recordings: any byte string must be read or refused with
// messages that name the file, without crashing, throwing or undefined
// behaviour (frame numbers at the ends of their range among them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/app/kept_games.h"
#include "platform/app/recording.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kestrin::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "fuzz.rec";
  std::vector<std::string> errors;
  const auto recording =
      kestrin::ParseRecording(std::string(reinterpret_cast<const char*>(data), size), file, errors);
  kestrin::fuzz::CheckNamed(errors, file);
  if (recording) {
    kestrin::fuzz::Check(errors.empty());
    // Events and checks come in frame order.
    long long last = 0;
    for (const auto& e : recording->events) {
      kestrin::fuzz::Check(e.frame >= last);
      last = e.frame;
    }
    // What names files and frames is in range: the slots of the kept games,
    // a kept game's frames.
    for (const auto& k : recording->kept) kestrin::fuzz::Check(kestrin::IsKeptSlot(k.slot) && k.start >= 0);
    if (recording->game) kestrin::fuzz::Check(recording->game->start <= recording->game->end);
  }
  // A player's import is checked the same way, and refused with a message.
  std::string message;
  const auto watchable =
      kestrin::CheckWatchable(std::string(reinterpret_cast<const char*>(data), size), file, 0, message);
  kestrin::fuzz::Check(watchable.has_value() == message.empty());
  return 0;
}
