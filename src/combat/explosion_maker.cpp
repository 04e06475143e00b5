/*
 * Creates the burst first and sets its owner afterwards, so a prefab without ExplosionPhysics
 * appears unowned, and a failed creation gives no feedback.
 */
#include "combat/explosion_maker.h"

#include "combat/explosion_physics.h"
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "shared/feedback.h"

namespace kestrin {

void ExplosionMaker::MakeBoom(Vec3 location) {
  GameObject* burst = Instantiate(world(), explosion_prefab, location);
  if (!burst) return;
  Feedback::Of(world()).Burst(location);
  if (auto* physics = burst->GetComponent<ExplosionPhysics>()) physics->owner = owner;
}

}  // namespace kestrin
