#include "platform/core/version.h"

namespace kestrin {

// KESTRIN_VERSION is set on this file alone, so a new version rebuilds one
// object.
const char* GameVersion() { return KESTRIN_VERSION; }

}  // namespace kestrin
