/*
 * Gathers the active ground targets under a root, then credits and destroys them.
 */
#include "shared/ground_parts.h"

#include <vector>

#include "platform/core/world.h"
#include "shared/kill_credit.h"

namespace kestrin {

void DestroyGroundParts(GameObject& root, const KillCredit& credit, bool scored_parts_only) {
  // Gathered before the first is destroyed, so the walk never runs over a hierarchy being changed.
  std::vector<GroundTarget*> parts;
  root.VisitHierarchy(
      [&](GameObject& o) {
        for (GroundTarget* part : o.GetComponents<GroundTarget>()) parts.push_back(part);
      },
      /*include_inactive=*/false);
  for (GroundTarget* part : parts) {
    GameObject& object = part->game_object();
    auto* score = object.GetComponent<KillCredit>();
    if (score) {
      score->is_destroyed_by_player = true;
      score->destructor = credit.destructor;
    } else if (scored_parts_only) {
      // Without the flag, a part that has no KillCredit is still destroyed, just uncredited.
      continue;
    }
    root.world().Destroy(&object);
  }
}

}  // namespace kestrin
