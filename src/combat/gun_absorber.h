#pragma once
// An obstacle that swallows gun shots without harm to itself (it plays its
// audio source when one strikes; the shot removes itself) and kills a craft
// that touches it. Bombs pass it untouched.
// A craft dies once: a craft already destroyed this frame by another
// contact is left alone.
#include <vector>

#include "flow/life_controller.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class GunAbsorber : public Component {
 public:
  std::vector<Ref<LifeController>> life_controllers;

  // Reports the death of dead_player's craft to that player's lives tracker.
  void DecideWhichPlayerIsBai(Owner dead_player);

  static void Bind(Binding<GunAbsorber>& b) { b.State("life_controllers", &GunAbsorber::life_controllers); }

 protected:
  void OnCreate() override;
  void OnContactBegin(TriggerArea& other) override;
};

}  // namespace kestrin
