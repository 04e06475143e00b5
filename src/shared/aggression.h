#pragma once
// What a kill's points see of the scene's aggression (spawning's
// AggressionController, which sits above flow/): a kill raises it.
#include "platform/core/component.h"

namespace kestrin {

class Aggression : public Component {
 public:
  virtual void AdjustAggression(float x) = 0;
};

}  // namespace kestrin
