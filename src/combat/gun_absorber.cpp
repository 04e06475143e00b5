/*
 * Kills craft that touch the obstacle and answers gun shots with sound and hit feedback; the two
 * checks are independent, and other contacts do nothing.
 */
#include "combat/gun_absorber.h"

#include "combat/gun_object.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/core/world.h"
#include "player/player_controller.h"
#include "shared/feedback.h"

namespace kestrin {

// The trackers are collected once, so one created after this absorber is not in the list given to
// ReportDeath.
void GunAbsorber::OnCreate() { life_controllers = LifeController::FindAll(world()); }

void GunAbsorber::OnContactBegin(TriggerArea& other) {
  GameObject& touching = other.game_object();
  if (PlayerController* craft = touching.GetComponent<PlayerController>()) {
    if (!touching.destroy_requested()) {
      craft->MakeExplodingAnimation();
      DecideWhichPlayerIsBai(craft->owner);
      world().Destroy(&touching);
    }
  }
  if (touching.GetComponent<GunObject>()) {
    if (auto* source = GetComponent<AudioSource>()) source->Play();
    Feedback::Of(world()).Hit(game_object());
  }
}

void GunAbsorber::DecideWhichPlayerIsBai(Owner dead_player) {
  LifeController::ReportDeath(life_controllers, dead_player);
}

}  // namespace kestrin
