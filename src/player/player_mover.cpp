#include "player/player_mover.h"

#include "platform/core/world.h"

namespace kestrin {

void PlayerMover::Start() {
  // directionKeyPushed starts false with the object; it is not cleared
  // here, since the touch that shows the buttons may already have pressed
  // one in the frame before their start.
  GameObject* craft = world().FindWithTag("Player");
  PC = craft ? craft->GetComponent<PlayerController>() : nullptr;
}

void PlayerMover::Update() {
  if (directionKeyPushed) PushDirectionButton();
}

void PlayerMover::PushDirectionButton() {
  // The craft found at start may be gone, or (with the first player's craft
  // between lives) be the second player's: take the first player's current
  // craft, and steer no other.
  if (!PC || PC->owner != Owner::p1) {
    if (GameObject* craft = world().Find(kCraftName)) PC = craft->GetComponent<PlayerController>();
  }
  PlayerController* craft = PC.get();
  if (craft && craft->owner == Owner::p1) craft->HandleMovementPad(dir);
}

void PlayerMover::PushDownButton(std::string _dir) {
  dir = std::move(_dir);
  directionKeyPushed = true;
}

void PlayerMover::PushUpButton() { directionKeyPushed = false; }

void PlayerMover::OnContactBegin(TriggerArea&) { directionKeyPushed = true; }
void PlayerMover::OnContactStay(TriggerArea&) { directionKeyPushed = true; }
void PlayerMover::OnContactEnd(TriggerArea&) { directionKeyPushed = false; }

}  // namespace kestrin
