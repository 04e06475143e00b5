/*
 * Destroys bombable targets under a burst and ages the burst until it removes itself. Both contact
 * handlers feed DestroyGroundTarget, which asks the target's Armour, if it has one, before it
 * writes the credit and requests the removal. The AIUtility found in OnCreate stops only the
 * ageing during a pause.
 */
#include "combat/explosion_physics.h"

#include "combat/armour.h"
#include "combat/bombable_object.h"
#include "enemies/ai_utility.h"
#include "flow/score_adder.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"

namespace kestrin {

void ExplosionPhysics::Bind(Binding<ExplosionPhysics>& b) {
  b.Field("explosion_duration", &ExplosionPhysics::explosion_duration);
  b.Enum("owner", &ExplosionPhysics::owner, OwnerNames());
  b.State("ai_util", &ExplosionPhysics::ai_util);
  b.State("explosion_elapsed", &ExplosionPhysics::explosion_elapsed);
}

void ExplosionPhysics::OnCreate() {
  ai_util = GetComponent<AIUtility>();
  explosion_elapsed = 0.0f;
}

void ExplosionPhysics::Update() {
  if (ai_util && ai_util->is_paused()) return;
  explosion_elapsed += world().delta_time();
  // The comparison is strict: with a duration of 0.5, an age of exactly 0.5 survives until the
  // next unpaused frame.
  if (explosion_elapsed > explosion_duration) world().Destroy(&game_object());
}

void ExplosionPhysics::OnContactBegin(TriggerArea& other) { DestroyGroundTarget(other); }

void ExplosionPhysics::OnContactStay(TriggerArea& other) { DestroyGroundTarget(other); }

void ExplosionPhysics::DestroyGroundTarget(TriggerArea& other) {
  GameObject& target = other.game_object();
  if (!target.GetComponent<BombableObject>()) return;
  // Armour counts this burst once and holds until its last hit.
  if (Armour* armour = target.GetComponent<Armour>(); armour && !armour->TakeHit(game_object())) return;
  if (auto* score = target.GetComponent<ScoreAdder>()) score->destructor = owner;
  world().Destroy(&target);
}

}  // namespace kestrin
