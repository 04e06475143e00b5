#pragma once
// What the contact step (physics/) reads and calls on components and
// objects, and nothing more: which contact hooks none of them takes, whether
// a component is destroyed, and the three hooks. The game cannot include it
// (an internal/ header of the engine; docs/architecture.md).
#include <cstdint>

#include "platform/core/component.h"

namespace kestrin {

class ContactHooks {
 public:
  // The hooks a component or an object skips (its empty default ran).
  static constexpr std::uint8_t kNoBegin = Component::kNoContactBegin;
  static constexpr std::uint8_t kNoStay = Component::kNoContactStay;
  static constexpr std::uint8_t kNoEnd = Component::kNoContactEnd;
  static std::uint8_t Skipped(const Component& c) { return c.skipped_hooks_; }
  static std::uint8_t Skipped(const GameObject& o) { return o.skipped_hooks_; }
  // Destroyed: its object's destruction pass has freed it or is about to.
  static bool Destroyed(const Component& c) { return c.destroyed_; }

  static void Begin(Component& c, TriggerArea& other) { c.OnContactBegin(other); }
  static void Stay(Component& c, TriggerArea& other) { c.OnContactStay(other); }
  static void End(Component& c, TriggerArea& other) { c.OnContactEnd(other); }
};

}  // namespace kestrin
