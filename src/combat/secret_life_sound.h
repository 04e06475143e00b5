#pragma once
// A hidden bonus that gives itself away: each bomb ("bomb_missle") whose
// trigger area starts to touch this object's area starts the audio source on
// this object. Nothing else sets it off.
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class SecretLifeSound : public Component {
 public:
  static constexpr const char* kBombTag = "bomb_missle";

  static void Bind(Binding<SecretLifeSound>&) {}

 protected:
  void OnContactBegin(TriggerArea& other) override;
};

}  // namespace kestrin
