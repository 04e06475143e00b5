#pragma once
// Shows the on-screen controls (the joystick, the direction buttons) once the
// player touches the screen. The scene keeps them inactive, so a game played
// with keys and the mouse never shows them; the first finger on the screen
// activates every object in `controls`, and from then on they stay; that
// first touch then acts on what it landed on (a finger on the knob's spot
// holds the knob, one on a button presses it). The
// player's "touch_controls" setting (core/settings.h) can instead show them
// always or never.
#include <cstdint>
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/settings.h"

namespace kestrin {

class TouchControls : public Component {
 public:
  std::vector<Ref<GameObject>> controls;
  bool shown = false;

  // Activates the controls now (also bound, for a settings button).
  void Show();
  // Deactivates them again.
  void Hide();

  static void Bind(Binding<TouchControls>& b) {
    b.Field("controls", &TouchControls::controls);
    b.State("shown", &TouchControls::shown);
    b.Operation("Show", &TouchControls::Show);
  }

 protected:
  void Update() override;

 private:
  TouchControlsMode mode_ = TouchControlsMode::automatic;  // the setting as last read
  std::uint64_t settings_stamp_ = 0;                       // the store's stamp then
};

}  // namespace kestrin
