#pragma once
// A ground target: bomb bursts destroy it (ExplosionPhysics does that and
// names the player). Its own contact with a burst marks the destruction as
// the player's and arms its replacement, if it has one.
//
// When it is destroyed and the destruction is the player's, it leaves its
// explosion and crater where it stood, and a corner part of a larger target
// (has_dependent_sprite) reveals the wreck sprite for its corner on that
// target: the first hidden DeadPoint (is_parent false) of the same corner
// under the nearest ObjectIdentifier of its object or its ancestors. Any
// other removal (scrolled away, root removed without credit) leaves nothing.
#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "shared/ground_parts.h"

namespace kestrin {

class InvisibleRespawn;
class ScoreAdder;

class BombableObject : public GroundTarget {
 public:
  const Template* explosion_prefab = nullptr;
  const Template* crater_prefab = nullptr;
  bool has_dependent_sprite = false;
  Ref<InvisibleRespawn> ivr;
  Ref<ScoreAdder> sa;

  static void Bind(Binding<BombableObject>& b);

 protected:
  void OnCreate() override;
  void OnContactBegin(TriggerArea& other) override;
  void OnDestroy() override;

 private:
  void ShowDependentSprite();
};

}  // namespace kestrin
