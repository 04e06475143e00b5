#pragma once
// Touch steering for two players on one device. With two players (the
// title screen's stored choice, read as the game controller reads it) the
// first player's drag area shrinks to the left half of the screen and the
// second player's drag area, kept inactive in the scene, comes into play
// on the right half; each finger then steers the craft of its own half.
// The first player's on-screen controls that lie on the right half (the
// direction pad) are removed with two players, so that a finger there
// always steers the second craft; the joystick, on the left, stays. With
// one player the first drag area keeps the whole screen and the second one
// is removed. Runs once, at start.
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class TouchSplit : public Component {
 public:
  Ref<GameObject> first_drag_area;   // a UiRect with the first player's PlayerManager
  Ref<GameObject> second_drag_area;  // the same for the second player, inactive
  std::vector<Ref<GameObject>> hidden_with_two_players;

  static void Bind(Binding<TouchSplit>& b) {
    b.Field("first_drag_area", &TouchSplit::first_drag_area);
    b.Field("second_drag_area", &TouchSplit::second_drag_area);
    b.Field("hidden_with_two_players", &TouchSplit::hidden_with_two_players);
  }

 protected:
  void Start() override;
};

}  // namespace kestrin
