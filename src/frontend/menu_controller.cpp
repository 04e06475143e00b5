/*
 * Runs the pause menu from two pieces of state, `is_displayed` and `exit_selector_index`. Update
 * turns input into a new index, a Toggle or a scene load, and two helpers push the state out to
 * the labels and markers. UpdateVisibility gives all markers the same state, so for a shown menu
 * UpdateSelectionMarkers has to run after it to leave just the selected one lit.
 */
#include "frontend/menu_controller.h"

#include "frontend/exit_selector.h"
#include "frontend/in_game_menu.h"
#include "frontend/settings_menu.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/core/world.h"

namespace kestrin {
namespace {

// The menu's visible parts on one object: its text labels, its panel
// images, and its pointer target (so a hidden entry cannot be tapped).
void ShowMenuObject(GameObject& object, bool shown) {
  for (TextLabel* label : object.GetComponents<TextLabel>()) label->set_enabled(shown);
  for (UiImage* image : object.GetComponents<UiImage>()) image->set_enabled(shown);
  for (UiRect* rect : object.GetComponents<UiRect>()) rect->set_enabled(shown);
}

}  // namespace

void MenuController::Bind(Binding<MenuController>& b) {
  b.State("is_displayed", &MenuController::is_displayed);
  b.State("game_is_paused", &MenuController::game_is_paused);
  b.Field("mover_up", &MenuController::mover_up);
  b.Field("mover_down", &MenuController::mover_down);
  b.Field("confirm", &MenuController::confirm);
  b.Field("pad_confirm", &MenuController::pad_confirm);
  b.Field("pad_back", &MenuController::pad_back);
  b.State("exit_selectors", &MenuController::exit_selectors);
  b.State("exit_selector_index", &MenuController::exit_selector_index);
  b.Operation("Toggle", &MenuController::Toggle);
}

void MenuController::OnCreate() {
  exit_selectors.clear();
  for (ExitSelector* s : world().FindObjectsOfType<ExitSelector>()) exit_selectors.emplace_back(s);
  settings_ = world().FindObjectOfType<SettingsMenu>();
  UpdateVisibility();
}

void MenuController::Toggle() {
  is_displayed = !is_displayed;
  game_is_paused = is_displayed;
  UpdateSelectionMarkers();
  UpdateVisibility();
  exit_selector_index = kResume;
  // Repaints for the index that was just reset. Skipped on closing, because it would light the
  // resume marker of a hidden menu.
  if (is_displayed) UpdateSelectionMarkers();
}

void MenuController::Update() {
  if (!is_displayed || (settings_ && settings_->TakesInput())) return;
  const Input& input = world().input();
  const PadSteering pad = input.PadSteerDown(kAnyPad);
  if (input.GetKeyDown(mover_up) || input.GetKeyDown(mover_down) || pad.up || pad.down) {
    // With two entries one step forward is also one step back (0 to 1, 1 to 0), so up and down
    // share it; a third entry would need a direction.
    exit_selector_index = (exit_selector_index + 1) % kEntryCount;
    UpdateSelectionMarkers();
  }
  if (input.GetPadButtonDown(kAnyPad, pad_back)) {
    Toggle();
    // Without this return, a confirm pressed in the same frame would find the index reset to
    // resume and toggle the menu open again.
    return;
  }
  if (input.GetKeyDown(confirm) || input.GetPadButtonDown(kAnyPad, pad_confirm)) {
    if (exit_selector_index == kExit) {
      world().LoadScene(kTitleScene);
    } else if (exit_selector_index == kResume) {
      Toggle();
    }
  }
}

void MenuController::UpdateVisibility() {
  if (InGameMenu* menu = world().FindObjectOfType<InGameMenu>()) {
    menu->game_object().VisitHierarchy([&](GameObject& o) { ShowMenuObject(o, is_displayed); },
                                       /*include_inactive=*/false);
  }
  for (const Ref<ExitSelector>& s : exit_selectors) {
    if (s) s->SetMarkerShown(is_displayed);
  }
}

void MenuController::UpdateSelectionMarkers() {
  for (const Ref<ExitSelector>& s : exit_selectors) {
    if (s) s->SetMarkerShown(s->index == exit_selector_index);
  }
}

}  // namespace kestrin
