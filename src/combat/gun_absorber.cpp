#include "combat/gun_absorber.h"

#include "combat/gun_object.h"
#include "platform/audio_source.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "player/player_controller.h"

namespace kestrin {

void GunAbsorber::OnCreate() {
  life_controllers.clear();
  for (LifeController* lives : world().FindObjectsOfType<LifeController>()) life_controllers.emplace_back(lives);
}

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
  }
}

void GunAbsorber::DecideWhichPlayerIsBai(LifeController::Owner dead_player) {
  for (const auto& lives : life_controllers) {
    if (lives && lives->owner == dead_player) {
      lives->PlayerIsDead();
      return;
    }
  }
}

}  // namespace kestrin
