#pragma once
// What play tells the effects (effects/, which sit above play) of the
// moments a player should see: a hit, a kill, a bomb's burst. Play calls
// Feedback::Of(world); the effects attach themselves as the world's
// listener when they are installed. Without a listener nothing happens:
// the effects are never part of play.
#include "platform/core/math.h"
#include "platform/core/world_system.h"

namespace kestrin {

class GameObject;
class World;

class Feedback {
 public:
  // A hit that did not destroy `target` (armour dented, a shot absorbed).
  virtual void Hit(const GameObject& target) = 0;
  // `target` destroyed by a player for `points`, while it is still in place.
  virtual void Killed(const GameObject& target, int points) = 0;
  // A bomb burst at `at`.
  virtual void Burst(Vec3 at) = 0;

  // The world's listener, or one that hears nothing.
  static Feedback& Of(World& world);
  // Makes `listener` the world's (the effects, as they are installed).
  static void Attach(World& world, Feedback* listener);

 protected:
  ~Feedback() = default;
};

}  // namespace kestrin
