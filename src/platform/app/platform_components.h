#pragma once
#include "platform/content/binding.h"

namespace kestrin {

// Registers the engine's own components (areas, renderers, camera, audio).
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace kestrin
