#include "combat/bombable_object.h"

#include "combat/armour.h"
#include "combat/dead_point.h"
#include "combat/explosion_physics.h"
#include "combat/invisible_respawn.h"
#include "combat/object_identifier.h"
#include "flow/score_adder.h"
#include "platform/content/content.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"

namespace kestrin {

void BombableObject::Bind(Binding<BombableObject>& b) {
  b.Field("explosion_prefab", &BombableObject::explosion_prefab);
  b.Field("crater_prefab", &BombableObject::crater_prefab);
  b.Field("has_dependent_sprite", &BombableObject::has_dependent_sprite);
  b.State("ivr", &BombableObject::ivr);
  b.State("sa", &BombableObject::sa);
}

void BombableObject::OnCreate() {
  sa = GetComponent<ScoreAdder>();
  ivr = GetComponent<InvisibleRespawn>();
}

void BombableObject::OnContactBegin(TriggerArea& other) {
  if (!other.game_object().GetComponent<ExplosionPhysics>()) return;
  // A burst that only dents the armour is no kill yet.
  if (Armour* armour = GetComponent<Armour>(); armour && !armour->TakeHit(other.game_object())) return;
  if (sa) sa->is_destroyed_by_player = true;
  if (ivr) ivr->do_respawn = true;
}

void BombableObject::OnDestroy() {
  if (!sa || !sa->is_destroyed_by_player) return;
  const Vec3 here = game_object().position();
  if (explosion_prefab) Instantiate(world(), explosion_prefab, here);
  if (crater_prefab) Instantiate(world(), crater_prefab, here);
  if (has_dependent_sprite) ShowDependentSprite();
}

void BombableObject::ShowDependentSprite() {
  const DeadPoint* own = GetComponent<DeadPoint>();
  if (!own) return;  // content fault: a corner part without its marker
  const DeadPoint::Position corner = own->position;
  ObjectIdentifier* identifier = game_object().GetComponentInParent<ObjectIdentifier>();
  if (!identifier) return;
  // The root may be going down in this same pass (a chain reaction); its
  // markers are still in place, so walk by the active flags alone.
  DeadPoint* wreck = nullptr;
  identifier->game_object().VisitHierarchy(
      [&](GameObject& o) {
        if (wreck) return;
        for (DeadPoint* marker : o.GetComponents<DeadPoint>()) {
          if (marker->position == corner && !marker->is_parent) {
            wreck = marker;
            return;
          }
        }
      },
      /*include_inactive=*/false);
  if (wreck) wreck->EnableSprite();
}

}  // namespace kestrin
