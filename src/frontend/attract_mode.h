#pragma once
// The title screen's attract mode: after idle_seconds without a key, a
// touch or a click of the player, the autopilot plays a demo game
// (Autopilot::EngageAttract, which loads the game scene and returns to the
// title on any key or touch). banner_prefab is shown over the demo. When
// the device keeps a best game and the run can play it back, the demo is
// that game instead (ReplayDesk::kAttract: the runner plays it, any key or
// touch ends it).
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class AttractMode : public Component {
 public:
  float idle_seconds = 20.0f;
  const Template* banner_prefab = nullptr;
  float idle_time = 0.0f;

  static void Bind(Binding<AttractMode>& b) {
    b.Field("idle_seconds", &AttractMode::idle_seconds).Range(1, 3600);
    b.Field("banner_prefab", &AttractMode::banner_prefab);
    b.State("idle_time", &AttractMode::idle_time);
  }

 protected:
  void Update() override;
};

}  // namespace kestrin
