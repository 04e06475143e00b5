#pragma once
// Dragging: a pointer that goes down on this object's UiRect moves an object
// by the distance the pointer moves, frame by frame (not to the place under
// the finger). A craft is kept inside the lines its keys stop at, so it
// stays on screen (PlayerController::KeptInPlay); another object within x
// [-5, 5] and y [-8, 8]. Screen points become world points 10 units in
// front of the main camera.
//
// The object moved is `_dragon`; while that is not set (or is gone), the
// object named `dragon_name`, by default the first player's current craft,
// looked up at each press and again while it is missing, so a finger held
// through a death steers the next craft. A second drag region, for another player, is a
// second object with this component and its own rectangle and name.
//
// The drag follows the finger that pressed; other fingers that come down on
// the same rectangle while it holds are ignored, so the first finger steers.
#include <string>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"
#include "platform/core/ref.h"

namespace kestrin {

class PlayerManager : public Component, public PointerHandler {
 public:
  static constexpr float kDepth = 10.0f;
  static constexpr float kMaxX = 5.0f;
  static constexpr float kMaxY = 8.0f;

  Ref<GameObject> _dragon;
  std::string dragon_name = "Player1(Clone)";
  Vec3 initMousePos;

  void OnPointerDown(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;

  static void Bind(Binding<PlayerManager>& b) {
    b.Field("_dragon", &PlayerManager::_dragon);
    b.Field("dragon_name", &PlayerManager::dragon_name);
    b.State("initMousePos", &PlayerManager::initMousePos);
  }

 protected:
  void Update() override;

 private:
  Vec3 WorldPoint(Vec2 screen) const;
  // One step of the drag: the pointer is now at `screen`.
  void DragTo(Vec2 screen);

  bool dragging_ = false;
  int pointer_ = 0;  // the finger that holds the drag
  Vec2 pointer_at_;  // where that finger was last seen
  // The object being dragged when `_dragon` is not set.
  Ref<GameObject> found_;
};

}  // namespace kestrin
