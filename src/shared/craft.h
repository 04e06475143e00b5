#pragma once
// The player's craft and what it deals with, as the folders apart from
// player/ and combat/ see them: the enemies' toolkit (enemies/AIUtility,
// below both) asks whether a craft is still in play and fires the craft's
// shots; the craft (player/, below combat/) finds the reticule it carries and
// knows a life pickup when it touches one.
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

// ReticuleHighlighter: the reticule ahead of the craft, where its bombs
// burst and their markers go.
class Reticule : public Component {};

// LifePickUp: an extra life lying in play.
class ExtraLife : public Component {};

}  // namespace kestrin
