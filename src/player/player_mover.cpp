#include "player/player_mover.h"

#include "platform/core/world.h"

namespace kestrin {

void PlayerMover::Start() {
  directionKeyPushed = false;
  GameObject* craft = world().FindWithTag("Player");
  PC = craft ? craft->GetComponent<PlayerController>() : nullptr;
}

void PlayerMover::Update() {
  if (directionKeyPushed) PushDirectionButton();
}

void PlayerMover::PushDirectionButton() {
  if (!PC) {
    GameObject* craft = world().Find(kCraftName);
    PC = craft ? craft->GetComponent<PlayerController>() : nullptr;
  }
  if (PlayerController* craft = PC.get()) craft->HandleMovementPad(dir);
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
