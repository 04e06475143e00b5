#include "platform/backend/headless/headless_backend.h"

namespace kestrin {

bool HeadlessBackend::Screenshot(const World& world, const std::string& path) {
  // A run of zero frames has drawn nothing yet: draw the scene as it stands.
  if (!canvas_.drawn()) canvas_.Draw(world);
  return canvas_.WritePng(path);
}

}  // namespace kestrin
