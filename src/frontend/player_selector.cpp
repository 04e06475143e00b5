/*
 * Shows or hides the row's text label; a row without one is left alone.
 */
#include "frontend/player_selector.h"

#include "platform/ui/text_label.h"

namespace kestrin {

void PlayerSelector::SetMarkerShown(bool shown) {
  if (auto* label = GetComponent<TextLabel>()) label->set_enabled(shown);
}

}  // namespace kestrin
