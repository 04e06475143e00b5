#include "player/joystick.h"

#include "platform/core/world.h"

namespace kestrin {

void Joystick::OnCreate() {
  container = GetComponent<UiRect>();
  GameObject& self = game_object();
  handle = self.children().empty() ? nullptr : self.children().front()->GetComponent<UiRect>();
  // Faulty content (no ring or no knob) leaves the knob no room: the
  // joystick then never leaves the centre.
  if (container && handle) {
    maxLength = container->rect_size().x / 2.0f - handle->rect_size().x / 2.0f - kKnobInset;
  }
}

void Joystick::OnEnable() { Release(); }

void Joystick::Start() { FindCraft(); }

void Joystick::FixedUpdate() {
  if (!PC) FindCraft();
}

void Joystick::FindCraft() {
  if (GameObject* craft = world().Find(kCraftName)) PC = craft->GetComponent<PlayerMoveController>();
}

// The finger that holds the knob steers; other fingers on the ring are
// ignored until it lets go.
void Joystick::OnPointerDown(const PointerEventData& event) {
  if (_isTouching) return;
  _isTouching = true;
  cam = event.press_camera;
  pointerEventData = event;
}

void Joystick::OnDrag(const PointerEventData& event) {
  if (event.pointer == pointerEventData.pointer) pointerEventData = event;
}

void Joystick::OnPointerUp(const PointerEventData& event) {
  if (event.pointer == pointerEventData.pointer) Release();
}

void Joystick::Release() {
  _isTouching = false;
  if (handle) handle->anchored_position = {};
  point = {};
}

void Joystick::Update() {
  if (_isTouching && container) {
    Vec2 local;
    if (container->ScreenPointToLocalPoint(pointerEventData.position, cam, local)) {
      const float length = local.Magnitude();
      const float limit = maxLength > 0.0f ? maxLength : 0.0f;
      point = length > limit ? (length > 0.0f ? local * (limit / length) : Vec2{}) : local;
      if (handle) handle->anchored_position = point;
    }
  }
  if (PlayerMoveController* mover = PC.get()) {
    // Each axis counts only past its dead zone, a share of the knob's
    // travel: the fraction of a pixel by which a scaled screen misplaces
    // the finger never turns into full speed on the other axis.
    const float dead = kDeadZone * (maxLength > 0.0f ? maxLength : 0.0f);
    if (point.x < -dead) {
      mover->Move("Left");
    } else if (point.x > dead) {
      mover->Move("Right");
    }
    if (point.y < -dead) {
      mover->Move("Down");
    } else if (point.y > dead) {
      mover->Move("Up");
    }
  }
}

}  // namespace kestrin
