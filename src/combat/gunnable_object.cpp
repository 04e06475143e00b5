/*
 * Handles both ways an air target is touched: a shot that gets through any armour sets the
 * player's mark on the ScoreAdder, and a craft dies together with the target. OnDestroy later
 * reads that mark to decide whether to leave the explosion, so ramming an unmarked target leaves
 * none.
 */
#include "combat/gunnable_object.h"

#include "combat/armour.h"
#include "combat/gun_object.h"
#include "flow/score_adder.h"
#include "platform/content/content.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"
#include "player/player_controller.h"

namespace kestrin {

void GunnableObject::Bind(Binding<GunnableObject>& b) {
  b.Field("explosion_prefab", &GunnableObject::explosion_prefab);
  b.State("sa", &GunnableObject::sa);
  b.State("life_controllers", &GunnableObject::life_controllers);
}

void GunnableObject::OnCreate() {
  sa = GetComponent<ScoreAdder>();
  life_controllers = LifeController::FindAll(world());
}

void GunnableObject::OnContactBegin(TriggerArea& other) {
  GameObject& touching = other.game_object();
  if (touching.GetComponent<GunObject>() && sa) {
    // A shot that only dents the armour is no kill yet.
    Armour* armour = GetComponent<Armour>();
    // MassDriver asks the same Armour about the same shot from its side of the contact, so the
    // mark and the removal agree only if both calls get the same answer.
    if (!armour || armour->TakeHit(touching)) sa->is_destroyed_by_player = true;
  }
  if (PlayerController* craft = touching.GetComponent<PlayerController>()) {
    const bool already_dead = touching.destroy_requested();
    if (!already_dead) {
      craft->MakeExplodingAnimation();
      DecideWhichPlayerIsBai(craft->owner);
    }
    world().Destroy(&game_object());
    if (!already_dead) world().Destroy(&touching);
  }
}

void GunnableObject::OnDestroy() {
  if (sa && sa->is_destroyed_by_player && explosion_prefab) {
    Instantiate(world(), explosion_prefab, game_object().position());
  }
}

void GunnableObject::DecideWhichPlayerIsBai(Owner dead_player) {
  LifeController::ReportDeath(life_controllers, dead_player);
}

}  // namespace kestrin
