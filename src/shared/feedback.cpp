/*
 * Keeps one listener pointer per world and hands out a shared do-nothing listener while none is
 * attached, so callers need no null check.
 */
#include "shared/feedback.h"

#include "platform/core/world.h"

namespace kestrin {
namespace {

// Holds the world's listener; installed with the first call.
struct FeedbackLink : WorldSystem {
  Feedback* listener = nullptr;
};

class Silent final : public Feedback {
 public:
  void Hit(const GameObject&) override {}
  void Killed(const GameObject&, int) override {}
  void Burst(Vec3) override {}
};

}  // namespace

Feedback& Feedback::Of(World& world) {
  static Silent silent;
  Feedback* listener = world.System<FeedbackLink>().listener;
  return listener ? *listener : silent;
}

// The pointer is stored without ownership; passing null brings the silent listener back.
void Feedback::Attach(World& world, Feedback* listener) { world.System<FeedbackLink>().listener = listener; }

}  // namespace kestrin
