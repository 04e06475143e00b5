#pragma once
// The ground targets (combat's BombableObject) mounted on a larger target,
// which go down with its root: combat's ChainReactor and the mothership
// (enemies' IlmarVastrelAI) bring them down.
#include "platform/core/component.h"

namespace kestrin {

class GameObject;
class KillCredit;

// BombableObject.
class GroundTarget : public Component {};

// Credits every BombableObject on `root` and its active descendants (the
// root's own included: it is already going down, so only active flags are
// read) to the player named by `credit` and destroys it. With
// `scored_parts_only`, parts without a ScoreAdder are left in place.
void DestroyGroundParts(GameObject& root, const KillCredit& credit, bool scored_parts_only);

}  // namespace kestrin
