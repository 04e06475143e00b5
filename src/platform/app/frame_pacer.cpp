#include "platform/app/frame_pacer.h"

#include <cmath>

namespace kestrin {

int FramePacer::FramesDue(double now) {
  if (now > previous_) owed_ += now - previous_;  // a clock that steps back adds nothing
  previous_ = now;
  int due = static_cast<int>(std::floor((owed_ + kEarly * step_) / step_));
  if (due <= 0) return 0;
  if (due > kMaxCatchUp) {
    owed_ = 0.0;
    return kMaxCatchUp;
  }
  owed_ -= due * step_;
  return due;
}

}  // namespace kestrin
