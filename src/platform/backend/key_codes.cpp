/*
 * Maps key names in the style of the browser's KeyboardEvent.code to Key values; a name it does
 * not know gives Key::None.
 */
#include "platform/backend/key_codes.h"

#include <map>

namespace kestrin {

Key KeyFromCode(const std::string& code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    // Needs Key::A to Key::Z to be consecutive: "KeyC" gives Key::A + 2. The digits below rely on
    // the same from Key::Alpha0.
    return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code[5] - '0'));
  }
  // Built once, on the first call that gets past the letters and digits.
  static const std::map<std::string, Key> named = {
      {"ArrowLeft", Key::LeftArrow},
      {"ArrowRight", Key::RightArrow},
      {"ArrowUp", Key::UpArrow},
      {"ArrowDown", Key::DownArrow},
      {"Escape", Key::Escape},
      {"Enter", Key::Return},
      {"NumpadEnter", Key::Return},
      {"Space", Key::Space},
      {"Tab", Key::Tab},
      {"Backspace", Key::Backspace},
      {"ShiftLeft", Key::LeftShift},
      {"ShiftRight", Key::RightShift},
      {"ControlLeft", Key::LeftControl},
      {"ControlRight", Key::RightControl},
      {"AltLeft", Key::LeftAlt},
      {"AltRight", Key::RightAlt},
  };
  const auto it = named.find(code);
  return it == named.end() ? Key::None : it->second;
}

}  // namespace kestrin
