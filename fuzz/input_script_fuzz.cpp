// Fuzz target for input scripts (--input): any byte string must be read or
// refused with messages that name the file, and what is read must be in
// frame order with pointers within their bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/app/input_script.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kestrin::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "fuzz.txt";
  std::vector<std::string> errors;
  const std::vector<kestrin::ScriptedInput> script =
      kestrin::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), file, errors);
  kestrin::fuzz::CheckNamed(errors, file);
  long long last = 0;
  for (const kestrin::ScriptedInput& s : script) {
    kestrin::fuzz::Check(s.frame >= last);
    last = s.frame;
    kestrin::fuzz::Check(s.pointer >= 0 && s.pointer < kestrin::kMaxScriptedPointers);
  }
  return 0;
}
