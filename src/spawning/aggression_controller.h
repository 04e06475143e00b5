#pragma once
// The scene's aggression: one value between 0 and 6.8 that grows as the
// players destroy enemies (each destroyed enemy's aggression increase) and
// sizes the groups of the timed spawners. Its whole part, 0 to 6, is the
// column of the aggression table.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "shared/aggression.h"

namespace kestrin {

class AggressionController : public Aggression {
 public:
  static constexpr float kMaxAggression = 6.8f;  // below 7, so the level stays 0..6

  // The aggression truncated toward zero: 0 to 6.
  int Aggression() const;
  // Adds x (which may be negative), clamps to [0, 6.8] and logs
  // "Aggression = <new value> (<x>)".
  void AdjustAggression(float x) override;

  float aggression_value() const { return aggression; }

  static void Bind(Binding<AggressionController>& b) {
    b.State("aggression", &AggressionController::aggression);
    b.Operation("AdjustAggression", &AggressionController::AdjustAggression);
  }

 private:
  float aggression = 0.0f;
};

}  // namespace kestrin
