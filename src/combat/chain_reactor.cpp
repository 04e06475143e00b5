/*
 * Passes the player's credit for the root on to its ground parts, by handing DestroyGroundParts
 * the ScoreAdder that OnCreate found on the same object.
 */
#include "combat/chain_reactor.h"

#include "flow/score_adder.h"
#include "shared/ground_parts.h"

namespace kestrin {

void ChainReactor::Bind(Binding<ChainReactor>& b) { b.State("sa", &ChainReactor::sa); }

void ChainReactor::OnCreate() { sa = GetComponent<ScoreAdder>(); }

void ChainReactor::OnDestroy() {
  if (!sa || !sa->is_destroyed_by_player) return;
  DestroyGroundParts(game_object(), *sa, /*scored_parts_only=*/false);
}

}  // namespace kestrin
