#pragma once
// What play below flow/ sees of a kill's credit (flow's ScoreAdder, on
// everything a player can destroy for points): whether the destruction is
// marked as a player's, and whose.
#include "platform/core/component.h"
#include "shared/owner.h"

namespace kestrin {

// ScoreAdder.
class KillCredit : public Component {
 public:
  bool is_destroyed_by_player = false;
  Owner destructor = Owner::p1;
};

}  // namespace kestrin
