#pragma once
// The on-screen joystick: a ring (the UiRect of its own object) with a knob
// (the UiRect of its first child). While a pointer holds it, the knob follows
// the pointer, kept maxLength inside the ring, and every frame the craft
// moves at full speed along each axis on which the knob is off centre by
// more than a quarter of its travel (the dead zone, kDeadZone x maxLength,
// the same share at every screen scale): the joystick is digital, and a
// diagonal moves on both axes. The craft stays on screen
// (PlayerMoveController).
//
// It drives the PlayerMoveController of the first player's current craft,
// the object named "Player1(Clone)": taken at start and again at the first
// fixed step after a new craft appears. It does not consult the pause.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_rect.h"
#include "player/player_move_controller.h"

namespace kestrin {

class Camera;

class Joystick : public Component, public PointerHandler {
 public:
  static constexpr const char* kCraftName = "Player1(Clone)";
  static constexpr float kKnobInset = 5.0f;  // the knob stays this far inside the ring
  static constexpr float kDeadZone = 0.25f;  // share of maxLength an axis needs to count

  Ref<UiRect> container;
  Ref<UiRect> handle;
  Ref<PlayerMoveController> PC;
  Vec2 point;
  float maxLength = 0.0f;
  bool _isTouching = false;
  PointerEventData pointerEventData;
  const Camera* cam = nullptr;

  void OnPointerDown(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;

  static void Bind(Binding<Joystick>& b) {
    b.State("PC", &Joystick::PC);
    b.State("point", &Joystick::point);
    b.State("maxLength", &Joystick::maxLength);
    b.State("_isTouching", &Joystick::_isTouching);
  }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Release();
  void FindCraft();
};

}  // namespace kestrin
