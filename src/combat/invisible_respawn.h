#pragma once
// A target that turns into another object when bombed: once a burst has
// touched it (do_respawn, set by its BombableObject), its destruction
// creates Respawn in its place. Without a burst it is never replaced.
// highlight_reticule lights the craft's reticule while it lies over it.
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"

namespace kestrin {

class InvisibleRespawn : public Component {
 public:
  const Template* Respawn = nullptr;
  bool do_respawn = false;
  bool highlight_reticule = false;

  static void Bind(Binding<InvisibleRespawn>& b) {
    b.Field("Respawn", &InvisibleRespawn::Respawn);
    b.Field("highlight_reticule", &InvisibleRespawn::highlight_reticule);
    b.State("do_respawn", &InvisibleRespawn::do_respawn);
  }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace kestrin
