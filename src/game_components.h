#pragma once
#include "platform/binding.h"

namespace kestrin {

// Registers every game component by its class name, so content can use it.
void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace kestrin
