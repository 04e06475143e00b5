#include "frontend/key_hint.h"

#include "platform/core/device.h"
#include "platform/core/world.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace kestrin {

bool KeyHint::KeysInUse(World& world) {
  switch (world.input().last_used()) {
    case Input::LastUsed::keys:
      return true;
    case Input::LastUsed::touch:
      return false;
    case Input::LastUsed::none:
      break;
  }
  return Device::Of(world).keyboard_expected;
}

void KeyHint::Apply() {
  auto* label = GetComponent<TextLabel>();
  if (!label) return;
  // A menu that hides its lines disables their rectangles too (the pause
  // menu, MenuController): a hidden line stays hidden whatever was used.
  const UiRect* rect = GetComponent<UiRect>();
  label->set_enabled(KeysInUse(world()) && (!rect || rect->enabled()));
}

void QuitButton::Start() {
  if (!Device::Of(world()).can_quit) game_object().SetActive(false);
}

}  // namespace kestrin
