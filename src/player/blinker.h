#pragma once
// Blinks the text label on its object: shown and hidden in turn, every
// state_switch_delay seconds.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text_label.h"

namespace kestrin {

class Blinker : public Component {
 public:
  Ref<TextLabel> player_indicator;
  float state_switch_delay = 0.0f;
  float time_since_switch = 0.0f;

  static void Bind(Binding<Blinker>& b) {
    b.Field("state_switch_delay", &Blinker::state_switch_delay);
    b.State("player_indicator", &Blinker::player_indicator);
    b.State("time_since_switch", &Blinker::time_since_switch);
  }

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace kestrin
