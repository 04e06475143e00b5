/*
 * Gives components access to their world and object, and keeps the records of enabled state and
 * skipped hooks that the frame loop and physics rely on.
 */
#include "platform/core/component.h"

#include "platform/core/contract.h"
#include "platform/core/world.h"

namespace kestrin {

World& Component::world() const {
  KESTRIN_ASSERT(object_, "Component::world() before the component is on an object (in its constructor?)");
  return object_->world();
}

void Component::set_enabled(bool enabled) {
  // Setting the same state again does nothing, so no refresh follows.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().MayStart();
  if (!world().constructing()) world().RefreshComponent(*this);
}

void Component::SkipHook(std::uint8_t hook) {
  skipped_hooks_ |= hook;
  std::uint8_t all = 0xff;
  // ANDing keeps a bit only if every component skips that hook: masks 4 and 12 leave 4.
  for (const auto& c : object_->components_) all &= c->skipped_hooks_;
  object_->skipped_hooks_ = all;
}

Vec3 Component::position() const { return object_->position(); }
void Component::set_position(Vec3 position) { object_->set_position(position); }

void Component::Invoke(float seconds, std::function<void()> routine) {
  world().AddRoutine(this, seconds, std::move(routine));
}

}  // namespace kestrin
