#pragma once
// A browser's KeyboardEvent.code ("ArrowLeft", "KeyA", "Digit1", "Enter")
// to the game's key: where the key is on the keyboard, whatever its layout
// prints on it. Key::None for keys the game has no name for.
#include <string>

#include "platform/core/input.h"

namespace kestrin {

Key KeyFromCode(const std::string& code);

}  // namespace kestrin
