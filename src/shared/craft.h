#pragma once
// What the enemies' toolkit (enemies/AIUtility, which sits below player/ and
// combat/) sees of the player's craft and its weapons: whether a craft is
// still in play, and the shots the craft's launch points fire.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "shared/owner.h"

namespace kestrin {

// PlayerController. Enemies fire only while one is in play.
class Craft : public Component {};

// MassDriver: a player's gun shot or bomb, flying by a step per frame.
class PlayerShot : public Component {
 public:
  Owner owner = Owner::p1;

  virtual void SetProjectileVector(Vec3 v) = 0;
  // Makes this shot a bomb that bursts at location.
  virtual void SetExplosionLocation(Vec3 location) = 0;
};

}  // namespace kestrin
