#include "spawning/aggression_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace kestrin {

int AggressionController::Aggression() const {
  // The clamp in AdjustAggression keeps this in 0..6; the guard keeps a
  // column index safe whatever the value.
  if (!(aggression > 0.0f)) return 0;
  return std::min(static_cast<int>(aggression), 6);
}

void AggressionController::AdjustAggression(float x) {
  if (std::isnan(x)) x = 0.0f;  // a broken increase changes nothing
  aggression = std::clamp(aggression + x, 0.0f, kMaxAggression);
  Log::Write("Aggression = " + FormatFloat(aggression) + " (" + FormatFloat(x) + ")");
}

}  // namespace kestrin
