#pragma once
// The start sound: its object survives scene loads, and every frame the
// audio source on it is told to play (a source that is already playing
// goes on as it is). The title scene brings a new one each time it is
// loaded; when one from an earlier visit is still alive, the newcomer
// removes itself, so the sound never doubles and nothing piles up.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class StartSound : public Component {
 public:
  static void Bind(Binding<StartSound>&) {}

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace kestrin
