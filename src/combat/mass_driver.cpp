/*
 * Moves a shot each unpaused frame, bursts it at its target point if it is a bomb, and settles
 * what a contact removes. SetExplosionLocation arms the burst: until it has found an
 * ExplosionMaker, Update only moves the shot. Contacts are tested in a fixed order with a return
 * after each match, so one contact has one outcome.
 */
#include "combat/mass_driver.h"

#include "combat/armour.h"
#include "combat/explosion_maker.h"
#include "combat/gun_absorber.h"
#include "combat/gun_object.h"
#include "combat/gunnable_object.h"
#include "enemies/ai_utility.h"
#include "flow/score_adder.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"
#include "player/player_controller.h"

namespace kestrin {

void MassDriver::Bind(Binding<MassDriver>& b) {
  b.Field("projectile_vector", &MassDriver::projectile_vector);
  b.Field("explosion_location", &MassDriver::explosion_location);
  b.Enum("owner", &MassDriver::owner, OwnerNames());
  b.State("life_controllers", &MassDriver::life_controllers);
  b.State("explosion_maker", &MassDriver::explosion_maker);
  b.State("ai_util", &MassDriver::ai_util);
}

void MassDriver::OnCreate() {
  life_controllers = LifeController::FindAll(world());
  ai_util = GetComponent<AIUtility>();
}

void MassDriver::SetProjectileVector(Vec3 v) { projectile_vector = v; }

void MassDriver::SetExplosionLocation(Vec3 location) {
  explosion_location = location;
  explosion_maker = GetComponent<ExplosionMaker>();
  // The owner is copied here, so it has to be set on the shot before this call; a later change
  // would not reach the burst.
  if (explosion_maker) explosion_maker->owner = owner;
}

void MassDriver::Update() {
  if (ai_util && ai_util->is_paused()) return;
  set_position(position() + projectile_vector);
  // The window is open on both sides of the point: a step of 0.08 from 0.06 short lands 0.02 past
  // it and bursts, while a step of 0.2 from 0.1 short lands 0.1 past and misses.
  if (explosion_maker && Distance(position(), explosion_location) < kBurstDistance) {
    explosion_maker->MakeBoom(position());
    world().Destroy(&game_object());
  }
}

void MassDriver::OnContactBegin(TriggerArea& other) {
  GameObject& target = other.game_object();
  const bool gun_shot = GetComponent<GunObject>() != nullptr;

  if (target.CompareTag("shredder")) {
    world().Destroy(&game_object());
    return;
  }
  if (target.GetComponent<GunnableObject>()) {
    if (!gun_shot) return;
    if (Armour* armour = target.GetComponent<Armour>(); armour && !armour->TakeHit(game_object())) {
      world().Destroy(&game_object());  // the plating stops the shot
      return;
    }
    if (auto* score = target.GetComponent<ScoreAdder>()) score->destructor = owner;
    world().Destroy(&target);
    world().Destroy(&game_object());
    return;
  }
  if (PlayerController* craft = target.GetComponent<PlayerController>()) {
    const bool already_dead = target.destroy_requested();
    if (!already_dead) {
      Log::Write("Player is D-E-D");
      craft->MakeExplodingAnimation();
      world().Destroy(&target);
    }
    world().Destroy(&game_object());
    // Destroy only requests the removal, so the craft's owner can still be read here.
    if (!already_dead) DecideWhichPlayerIsBai(craft->owner);
    return;
  }
  if (target.GetComponent<GunAbsorber>()) {
    if (gun_shot) world().Destroy(&game_object());
    return;
  }
}

void MassDriver::DecideWhichPlayerIsBai(Owner dead_player) {
  LifeController::ReportDeath(life_controllers, dead_player);
}

}  // namespace kestrin
