// Fuzz target for the art texts: any byte string must be read or refused
// with messages that name the file, and every sprite it makes must paint
// exactly width × height pixels when first used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/core/log.h"
#include "platform/makers/art_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kestrin::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "content/art/fuzz.txt";
  std::vector<std::string> errors;
  const std::vector<kestrin::Sprite> sprites =
      kestrin::ArtLoader::Read({{file, std::string(reinterpret_cast<const char*>(data), size)}}, errors);
  kestrin::fuzz::CheckNamed(errors, file);
  for (const kestrin::Sprite& s : sprites) {
    kestrin::fuzz::Check(s.width > 0 && s.height > 0);
    kestrin::fuzz::Check(s.pixels().size() ==
                         static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
  }
  kestrin::Log::Clear();
  return 0;
}
