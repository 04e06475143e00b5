#pragma once
// A row of the title screen's player choice: `player` is the count it
// stands for; the text label on its object (the selection marker) shows
// only while that count is selected.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class PlayerSelector : public Component {
 public:
  int player = 1;

  void SetMarkerShown(bool shown);

  static void Bind(Binding<PlayerSelector>& b) { b.Field("player", &PlayerSelector::player); }
};

}  // namespace kestrin
