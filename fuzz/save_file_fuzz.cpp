// Fuzz target for the save file and the settings kept in it: any byte string
// as kestrin-save.json must be read, or set aside and replaced by defaults,
// without crashing or throwing; the settings read from it are within their
// ranges; and what the store read it writes back and reads again unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fuzz_check.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kestrin::Log::SetEcho(false);
  std::string name = (fs::temp_directory_path() / "kestrin_save_fuzz_XXXXXX").string();
  if (!::mkdtemp(name.data())) std::abort();
  folder = name;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kestrin::fuzz::Check;
  for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
  const fs::path file = folder / "kestrin-save.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  std::map<std::string, int> read;
  {
    kestrin::KeyValueStore store(file);
    read = store.values();
    const kestrin::Settings s = kestrin::Settings::Load(store);
    Check(s.music_volume >= 0 && s.music_volume <= kestrin::Settings::kMaxVolume);
    Check(s.effects_volume >= 0 && s.effects_volume <= kestrin::Settings::kMaxVolume);
    const int touch = static_cast<int>(s.touch_controls);
    Check(touch >= 0 && touch <= 2);
    // Saving the settings and reading them again gives the same settings.
    s.Save(store);
    Check(kestrin::Settings::Load(store) == s);
    store.SetInt("fuzz_probe", 7);
    read = store.values();
  }
  const kestrin::KeyValueStore again(file);
  Check(again.values() == read);
  kestrin::Log::Clear();
  return 0;
}
