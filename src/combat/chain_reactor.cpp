#include "combat/chain_reactor.h"

#include <vector>

#include "combat/bombable_object.h"
#include "flow/score_adder.h"
#include "platform/core/world.h"

namespace kestrin {

void ChainReactor::Bind(Binding<ChainReactor>& b) { b.State("sa", &ChainReactor::sa); }

void ChainReactor::OnCreate() { sa = GetComponent<ScoreAdder>(); }

void ChainReactor::OnDestroy() {
  if (!sa || !sa->is_destroyed_by_player) return;
  // The root is already marked as going down; walk by the active flags
  // alone so that it counts among its own parts.
  std::vector<BombableObject*> parts;
  game_object().VisitHierarchy(
      [&](GameObject& o) {
        for (BombableObject* part : o.GetComponents<BombableObject>()) parts.push_back(part);
      },
      /*include_inactive=*/false);
  for (BombableObject* part : parts) {
    GameObject& object = part->game_object();
    if (auto* score = object.GetComponent<ScoreAdder>()) {
      score->is_destroyed_by_player = true;
      score->destructor = sa->destructor;
    }
    world().Destroy(&object);
  }
}

}  // namespace kestrin
