// What the browser build hands the game for each key the page reports.
#include "platform/backend/key_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrin {
namespace {

// The browser's key codes name places on the keyboard; the game's keys by them.
TEST(KeyCodesTest, BrowserKeyCodesNameTheGamesKeys) {
  const std::vector<std::pair<std::string, Key>> cases = {
      {"KeyA", Key::A},
      {"KeyZ", Key::Z},
      {"Digit0", Key::Alpha0},
      {"Digit9", Key::Alpha9},
      {"ArrowLeft", Key::LeftArrow},
      {"ArrowDown", Key::DownArrow},
      {"Enter", Key::Return},
      {"NumpadEnter", Key::Return},
      {"Escape", Key::Escape},
      {"Space", Key::Space},
      {"Tab", Key::Tab},
      {"ShiftLeft", Key::LeftShift},
      {"AltRight", Key::RightAlt},
      {"F12", Key::None},
      {"Keya", Key::None},
      {"Key", Key::None},
      {"KeyAB", Key::None},
      {"Digit", Key::None},
      {"", Key::None},
  };
  for (const auto& [code, key] : cases) EXPECT_EQ(KeyFromCode(code), key) << code;
}

}  // namespace
}  // namespace kestrin
