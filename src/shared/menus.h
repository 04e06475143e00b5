#pragma once
// What play sees of the front end's menus (frontend/ implements them): the
// scene's pause menu, whose flag play components skip their frame work by,
// and the settings panel, while it takes the keys.
#include "platform/core/component.h"

namespace kestrin {

// MenuController.
class PauseMenu : public Component {
 public:
  bool is_displayed = false;
  bool game_is_paused = false;

  // Opens the menu when closed and closes it when open.
  virtual void Toggle() = 0;
};

// SettingsMenu.
class SettingsPanel : public Component {
 public:
  // While the panel is open, and in the frame it closed.
  virtual bool TakesInput() const = 0;
};

// ReplayList: the title's WATCH list. What is drawn over the title's user
// interface hides while it is open.
class TitlePanel : public Component {
 public:
  virtual bool IsOpen() const = 0;
};

}  // namespace kestrin
