#pragma once
// Device-aware parts of the menu screens.
//
// KeyHint: a line that names keys ("RETURN SELECT", "SPACE: PLAY ON"). Its
// TextLabel shows only where keys are in use: the player's last key-or-touch
// input was a key, or, before either, a keyboard is expected (a desktop;
// core/device.h). After a touch it hides, and the screens' buttons say what
// to do. A line whose rectangle is disabled (a hidden menu's) stays hidden.
//
// QuitButton: the title's QUIT. Where the game cannot end itself (a browser
// page) its object is deactivated at start, so no tap leads to a dead end.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class KeyHint : public Component {
 public:
  // The hint should show now.
  static bool KeysInUse(World& world);

  static void Bind(Binding<KeyHint>&) {}

 protected:
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
};

class QuitButton : public Component {
 public:
  static void Bind(Binding<QuitButton>&) {}

 protected:
  void Start() override;
};

}  // namespace kestrin
