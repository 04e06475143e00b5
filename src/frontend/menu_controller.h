#pragma once
// The pause menu of the game scene: two entries, resume (0) and exit (1).
//
// The pause works by a flag, not by the engine's clock: play components
// read `game_is_paused` through their AIUtility's is_paused and skip their
// frame work while it is set. Toggle keeps the flag equal to `is_displayed`.
//
// While the menu is shown, either mover key switches to the other entry and
// `confirm` carries out the selected one (a move and a confirm in the same
// frame: the confirm acts on the new entry). Resume closes the menu; exit
// loads build index 0, the title scene. The menu always opens on resume.
// A game controller works it too: any pad's d-pad or stick up or down is a
// mover key, `pad_confirm` (A) confirms and `pad_back` (B) resumes. While
// the scene's settings panel is open the menu leaves the input to it.
//
// Showing and hiding: the text labels (and panel images and pointer
// targets) of the scene's InGameMenu and its active descendants follow
// `is_displayed`; each ExitSelector's marker shows only while the menu is
// shown and its entry is selected.
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/ref.h"
#include "shared/menus.h"

namespace kestrin {

class ExitSelector;
class SettingsMenu;

class MenuController : public PauseMenu {
 public:
  static constexpr int kEntryCount = 2;
  static constexpr int kResume = 0;
  static constexpr int kExit = 1;
  static constexpr int kTitleScene = 0;

  Key mover_up = Key::None;
  Key mover_down = Key::None;
  Key confirm = Key::None;
  PadButton pad_confirm = PadButton::A;
  PadButton pad_back = PadButton::B;
  std::vector<Ref<ExitSelector>> exit_selectors;
  int exit_selector_index = kResume;

  // Opens the menu when closed and closes it when open.
  void Toggle() override;

  static void Bind(Binding<MenuController>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void UpdateVisibility();
  void UpdateSelectionMarkers();

  Ref<SettingsMenu> settings_;
};

}  // namespace kestrin
