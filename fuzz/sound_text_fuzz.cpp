// Fuzz target for the sound texts: any byte string must be read or refused
// with messages that name the file, and every clip it makes must render
// exactly the samples it promised when first used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/core/log.h"
#include "platform/makers/sound_synth.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kestrin::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "content/sound/fuzz.txt";
  std::vector<std::string> errors;
  const std::vector<kestrin::AudioClip> clips =
      kestrin::SoundSynth::Read({{file, std::string(reinterpret_cast<const char*>(data), size)}}, errors);
  kestrin::fuzz::CheckNamed(errors, file);
  for (const kestrin::AudioClip& c : clips) {
    kestrin::fuzz::Check(c.samples().size() == c.sample_count());
  }
  kestrin::Log::Clear();
  return 0;
}
