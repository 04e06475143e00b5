#pragma once
// The on-screen direction buttons. The scene wires each button's pointer-down
// to PushDownButton with its direction ("Up", "Down", "Left", "Right") and
// its pointer-up to PushUpButton; while a button is held, the craft takes one
// keyboard-sized step (PlayerController::HandleMovementPad) every frame, in
// any state of the craft and during a pause.
//
// The craft is the first object tagged "Player" at start; once that craft is
// gone (or if it is the second player's) the buttons follow the first
// player's current craft, the object named "Player1(Clone)", so they still
// steer after a death or a continue. They never steer the second player's.
#include <string>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "player/player_controller.h"

namespace kestrin {

class PlayerMover : public Component {
 public:
  static constexpr const char* kCraftName = "Player1(Clone)";

  Ref<PlayerController> PC;
  std::string dir;
  bool directionKeyPushed = false;

  void PushDirectionButton();
  void PushDownButton(std::string _dir);
  void PushUpButton();

  static void Bind(Binding<PlayerMover>& b) {
    b.Field("dir", &PlayerMover::dir);
    b.State("PC", &PlayerMover::PC);
    b.State("directionKeyPushed", &PlayerMover::directionKeyPushed);
    b.Operation("PushDirectionButton", &PlayerMover::PushDirectionButton);
    b.Operation("PushDownButton", &PlayerMover::PushDownButton);
    b.Operation("PushUpButton", &PlayerMover::PushUpButton);
  }

 protected:
  void Start() override;
  void Update() override;
  // A trigger area on the buttons' object holds a direction while it
  // touches something, as a held button does.
  void OnContactBegin(TriggerArea& other) override;
  void OnContactStay(TriggerArea& other) override;
  void OnContactEnd(TriggerArea& other) override;
};

}  // namespace kestrin
