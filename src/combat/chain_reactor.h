#pragma once
// On the root of a target whose ground parts go down with it. When the
// root is destroyed by the player, every BombableObject on the root and its
// active descendants (the root's own included) is credited to the same
// player and destroyed, so each part scores and leaves its own explosion,
// crater and wreck sprite. The root's handlers run before its descendants'
// in the destruction pass, so the credit reaches the parts before their own
// handlers read it. Without the player's credit the parts vanish silently.
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class ScoreAdder;

class ChainReactor : public Component {
 public:
  Ref<ScoreAdder> sa;

  static void Bind(Binding<ChainReactor>& b);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace kestrin
