// Fuzz target for the level loader: any text, in both modes, must parse and
// validate without crashing or throwing, and must keep the loader's promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_loader.h"
#include "platform/content/text_files.h"
#include "platform/core/log.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A capped list of messages: the ones shown, and how many more there were.
struct Report {
  std::vector<std::string> shown;
  std::size_t more = 0;
  std::size_t total() const { return shown.size() + more; }
};

Report Split(const std::vector<std::string>& messages) {
  Report r{messages, 0};
  if (!r.shown.empty()) {
    if (auto more = kestrin::ReadMoreErrorsLine(r.shown.back(), "fuzz.txt")) {
      Check(*more > 0);
      r.more = *more;
      r.shown.pop_back();
    }
  }
  return r;
}

void RunMode(std::string_view text, bool is_pinpoint) {
  using kestrin::LevelLoader;
  const LevelLoader::ParseResult parsed = LevelLoader::Parse(text, is_pinpoint, "fuzz.txt");
  const kestrin::LevelDescriptor& ld = parsed.descriptor;

  // Every descriptor has an area 1 table, and only tables of its own kind.
  if (is_pinpoint) {
    Check(ld.data.empty() && ld.static_data.contains(1));
  } else {
    Check(ld.static_data.empty() && ld.data.contains(1));
  }
  auto check_lists = [](const auto& areas) {
    for (const auto& [area, table] : areas) {
      for (const auto& [key, kinds] : table) {
        Check(kinds != nullptr);
        for (auto kind : *kinds) Check(kind >= 0 && kind < kestrin::kEnemyTypeCount);
      }
    }
  };
  check_lists(ld.data);
  check_lists(ld.static_data);

  // Validate reports every format error that Parse reports, and maybe more.
  // Both show the first kErrorsShownPerFile errors of the text and count the
  // rest in a last "N more errors not shown" line, so Parse's shown errors
  // come in Validate's in order, as far as Validate's list goes.
  const std::vector<std::string> errors = LevelLoader::Validate(text, is_pinpoint, "fuzz.txt");
  const Report validated = Split(errors);
  const Report parse_errors = Split(parsed.errors);
  const Report parse_warnings = Split(parsed.warnings);
  Check(validated.shown.size() <= kestrin::kErrorsShownPerFile);
  Check(parse_errors.shown.size() <= kestrin::kErrorsShownPerFile);
  Check(parse_warnings.shown.size() <= kestrin::kErrorsShownPerFile);
  Check(validated.total() >= parse_errors.total());
  std::size_t next = 0;
  for (const std::string& e : validated.shown) {
    if (next < parse_errors.shown.size() && e == parse_errors.shown[next]) ++next;
  }
  Check(next == parse_errors.shown.size() || validated.more > 0);

  // load logs every error and warning as it finds them, uncapped, and builds
  // the same tables.
  kestrin::Log::Clear();
  LevelLoader loader;
  loader.load(kestrin::TextAsset{"fuzz.txt", std::string(text)}, is_pinpoint);
  Check(kestrin::Log::Lines().size() == parse_errors.total() + parse_warnings.total());
  Check(loader.ld.data.size() == ld.data.size() && loader.ld.static_data.size() == ld.static_data.size());
  kestrin::Log::Clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kestrin::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RunMode(text, false);
  RunMode(text, true);
  return 0;
}
