#pragma once
// The selection marker of one pause-menu entry: the text label on its
// object shows while the menu is shown and `index` is the selected entry
// (0 resume, 1 exit). An index outside the menu's entries is never shown.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class ExitSelector : public Component {
 public:
  int index = 0;

  // Shows or hides the marker label on this object.
  void SetMarkerShown(bool shown);

  static void Bind(Binding<ExitSelector>& b) { b.Field("index", &ExitSelector::index); }
};

}  // namespace kestrin
