#pragma once
// An air target. A gun shot that touches it marks its destruction as the
// player's (the shot itself destroys it and names the player). A craft that
// touches it dies, and the target vanishes with it without scoring. When it
// is destroyed by the player it leaves its explosion.
// A craft dies once: a craft already destroyed this frame by another
// contact is left alone (the target still vanishes).
#include <vector>

#include "flow/life_controller.h"
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class ScoreAdder;

class GunnableObject : public Component {
 public:
  Ref<ScoreAdder> sa;
  std::vector<Ref<LifeController>> life_controllers;
  const Template* explosion_prefab = nullptr;

  // Reports the death of dead_player's craft to that player's lives tracker.
  void DecideWhichPlayerIsBai(Owner dead_player);

  static void Bind(Binding<GunnableObject>& b);

 protected:
  void OnCreate() override;
  void OnContactBegin(TriggerArea& other) override;
  void OnDestroy() override;
};

}  // namespace kestrin
