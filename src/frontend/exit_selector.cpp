/*
 * Switches only the label component, leaving the marker's object itself active.
 */
#include "frontend/exit_selector.h"

#include "platform/ui/text_label.h"

namespace kestrin {

void ExitSelector::SetMarkerShown(bool shown) {
  if (auto* label = GetComponent<TextLabel>()) label->set_enabled(shown);
}

}  // namespace kestrin
