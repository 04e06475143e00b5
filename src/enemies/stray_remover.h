#pragma once
// Removes an enemy that has left the play area for good. Some behaviours
// never remove their object once it wanders off (a pellun that passed the
// craft without reaching its column, a hullock that drove off the screen);
// this component on the enemy's template keeps the scene bounded.
//
// Once the object lies more than `padding` beyond a side of the view and its
// last step carried it further out on that side (or along it), it is
// destroyed. An object that did not move since the last frame is kept: it
// may just be starting (a pellun spends its first frame choosing a side).
// Holds still in paused frames. Uses the AIUtility on the same object for
// the pause and the view.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;

class StrayRemover : public Component {
 public:
  float padding = 2.0f;
  Ref<AIUtility> ai_util;

  static void Bind(Binding<StrayRemover>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  Vec3 last_position_;
  bool has_last_position_ = false;
};

}  // namespace kestrin
