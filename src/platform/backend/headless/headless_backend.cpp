#include "platform/backend/headless/headless_backend.h"

#include "platform/log.h"

namespace kestrin {

bool HeadlessBackend::Screenshot(const World&, const std::string& path) {
  Log::Write("Screenshot " + path + " not written: this build has no drawing backend");
  return false;
}

}  // namespace kestrin
