/*
 * Passes the player's credit for a destroyed root on to the ground parts under it. OnCreate keeps
 * the root's ScoreAdder, OnDestroy checks its credit, and DestroyGroundParts marks and destroys
 * the parts.
 */
#include "combat/chain_reactor.h"

#include <vector>

#include "combat/bombable_object.h"
#include "flow/score_adder.h"
#include "platform/core/world.h"

namespace kestrin {

void ChainReactor::Bind(Binding<ChainReactor>& b) { b.State("sa", &ChainReactor::sa); }

void ChainReactor::OnCreate() { sa = GetComponent<ScoreAdder>(); }

void DestroyGroundParts(GameObject& root, const ScoreAdder& credit, bool scored_parts_only) {
  std::vector<BombableObject*> parts;
  root.VisitHierarchy(
      [&](GameObject& o) {
        for (BombableObject* part : o.GetComponents<BombableObject>()) parts.push_back(part);
      },
      /*include_inactive=*/false);
  // The parts are gathered first, so nothing is destroyed while the hierarchy is still being
  // walked.
  for (BombableObject* part : parts) {
    GameObject& object = part->game_object();
    auto* score = object.GetComponent<ScoreAdder>();
    if (score) {
      // Set before Destroy, because BombableObject::OnDestroy leaves no explosion or crater
      // without this flag.
      score->is_destroyed_by_player = true;
      score->destructor = credit.destructor;
    } else if (scored_parts_only) {
      continue;
    }
    root.world().Destroy(&object);
  }
}

void ChainReactor::OnDestroy() {
  if (!sa || !sa->is_destroyed_by_player) return;
  DestroyGroundParts(game_object(), *sa, /*scored_parts_only=*/false);
}

}  // namespace kestrin
