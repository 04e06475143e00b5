#pragma once
// A flying gun shot or bomb of the player. It moves by projectile_vector
// once per unpaused frame (a step per frame, not scaled by frame time).
// A shot becomes a bomb through SetExplosionLocation: it then bursts once a
// frame brings it within kBurstDistance of its burst point, and flies on
// past the point if no frame does.
//
// When its trigger area starts to touch something, the first matching row
// decides (a gun shot carries a GunObject; anything else is a bomb):
//   1 "shredder"          both: the shot is removed
//   2 GunnableObject      gun shot: credit the target to the owner, remove
//                         both; bomb: nothing
//   3 PlayerController    both: the craft dies, the shot is removed, the
//                         death goes to the craft owner's lives tracker
//   4 GunAbsorber         gun shot: removed; bomb: nothing
//   5 anything else       nothing
// A craft dies once: a craft already destroyed this frame by another
// contact is left alone (the shot is still removed).
#include <vector>

#include "flow/life_controller.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "shared/craft.h"

namespace kestrin {

class AIUtility;
class ExplosionMaker;

class MassDriver : public PlayerShot {
 public:
  static constexpr float kBurstDistance = 0.05f;

  Vec3 projectile_vector;
  Vec3 explosion_location;
  std::vector<Ref<LifeController>> life_controllers;
  Ref<ExplosionMaker> explosion_maker;
  Ref<AIUtility> ai_util;

  void SetProjectileVector(Vec3 v) override;
  void SetExplosionLocation(Vec3 location) override;
  // Reports the death of dead_player's craft to that player's lives tracker.
  void DecideWhichPlayerIsBai(Owner dead_player);

  static void Bind(Binding<MassDriver>& b);

 protected:
  void OnCreate() override;
  void Update() override;
  void OnContactBegin(TriggerArea& other) override;
};

}  // namespace kestrin
