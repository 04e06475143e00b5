#pragma once
// The JSON library, for content/'s own sources (and the tests, benchmarks and
// tools that read dumps). Include it from .cpp files only: headers use
// platform/content/value.h, which does not pull the library in (the build
// refuses a header that does, CMakeLists.txt).
#include <nlohmann/json.hpp>

#include "platform/content/value.h"

namespace kestrin {

// A float as the dump shows it (ValueWriter::number).
Json DumpFloat(float f);
// The node a view shows (a null one for a default view).
const Json& JsonOf(ValueView v);

}  // namespace kestrin
