// Fuzz target for the content JSON: any byte string, read as a template and
// as a scene, must be read or refused with messages that name the file,
// without crashing or throwing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "game_components.h"
#include "platform/app/platform_components.h"
#include "platform/content/content.h"
#include "platform/core/log.h"

namespace {

const kestrin::ComponentRegistry& Registry() {
  static const kestrin::ComponentRegistry* registry = [] {
    auto* r = new kestrin::ComponentRegistry();
    kestrin::RegisterPlatformComponents(*r);
    kestrin::RegisterGameComponents(*r);
    return r;
  }();
  return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kestrin::Log::SetEcho(false);
  Registry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool scene : {false, true}) {
    const std::string file = scene ? "content/scenes/fuzz.json" : "content/templates/fuzz.json";
    kestrin::Content content(Registry());
    std::vector<std::string> errors;
    const bool ok =
        scene ? content.AddSceneJson(text, file, errors) : content.AddTemplateJson(text, file, errors);
    kestrin::fuzz::Check(ok == errors.empty());
    kestrin::fuzz::CheckNamed(errors, file);
  }
  kestrin::Log::Clear();
  return 0;
}
