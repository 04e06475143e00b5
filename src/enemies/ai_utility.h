#pragma once
// The AI toolkit: a small service component on every enemy, shot, burst,
// spawner, lives tracker and on the craft and its launch points.
//
// It answers:
//  - is the game paused (the scene's MenuController, if there is one);
//  - where the view is: the viewport corners in world units, computed once
//    from the "MainCamera" and kept, with edge tests and random points;
//  - where a player is: the objects tagged "Player" that existed when this
//    toolkit was created. The list is never refreshed, so a craft created
//    later is unknown to it and a destroyed one reads as the world origin;
//  - whether a point is under a bomb marker or on a firing line;
// and it launches enemy shots (single self-aiming, an arc of five, a circle
// of eight), the player's gun shots and bombs, and the bomb's marker.
#include <vector>

#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "shared/owner.h"

namespace kestrin {

class PauseMenu;
class PlayerShot;

class AIUtility : public Component {
 public:
  static constexpr float kShotDepth = -9.0f;            // z of every enemy shot
  static constexpr float kCameraNearClip = 0.3f;        // viewport depth of the corners
  static constexpr int kRandomPointOutsideTries = 256;  // then a point is built directly
  static constexpr float kBombBurstHeight = 10.0f;      // a bomb bursts this far above its launch

  std::vector<Ref<GameObject>> players;
  Vec3 bounds_top_right;
  Vec3 bounds_bottom_left;
  Owner owner = Owner::p1;
  Ref<PauseMenu> menu_controller;  // the scene's MenuController
  bool bounds_have_been_calculated = false;
  const Template* projectile_prefab = nullptr;
  float movement_boundary = 0.5f;

  void PrecalculateBounds();
  bool is_paused() const;
  Vec3 GetLeftCorner();
  Vec3 GetRightCorner();

  // Null when no player is known or the chosen one has been destroyed.
  GameObject* PickRandomPlayer();
  Vec3 GetPlayerPosition(float _jitter = 0.0f);
  Vec3 GetVectorToPlayer(Vec3 origin);
  Vec3 GetToShootingRangeInFrontOfPlayer(float y_distance);

  bool IsOutsideViewport(Vec3 pos, float padding = 0.0f) const;
  bool HitLeftBoundary(Vec3 position) const;
  bool HitRightBoundary(Vec3 position) const;
  bool HitTopBoundary(Vec3 position) const;
  bool HitBottomBoundary(Vec3 position) const;
  static bool WithinDistance(Vec3 a, Vec3 b, float distance);
  Vec3 PickRandomPoint();
  // A point of the view at least safe_zone away from position; (0, 0, 0)
  // for a safe zone of 0 or less.
  Vec3 PickRandomPointOutside(Vec3 position, float safe_zone);
  bool PlayerIsStillInPlay() const;

  void LaunchProjectile(Vec3 launcher_position, bool shoot_straight = false);
  void LaunchProjectileArc(Vec3 launcher_position);
  void LaunchProjectileFullCircle(Vec3 launcher_position);
  static Vec3 fixate_z_vector(Vec3 input);
  bool IsBeingTargeted(Vec3 position, float distance) const;
  static bool OnFiringLine(Vec3 a, Vec3 b, float tolerance);
  float GetCameraWidth(float padding = 0.0f) const;

  // The player's weapons, called by the craft on its launch points.
  void LaunchPlayerProjectile(Vec3 launcher_position, float speed);
  void LaunchPlayerBomb(Vec3 launcher_position, float speed);
  void CreateOnLandReticule(const Template* prefab, Vec3 position, float lifetime);

  static void Bind(Binding<AIUtility>& b);

 protected:
  void OnCreate() override;

 private:
  // Creates one enemy shot at the launcher, at the shot depth.
  GameObject* MakeShot(Vec3 launcher_position);
  // A player's shot owned by this toolkit's owner, flying (0, speed, 0)
  // per frame; null when the template has no MassDriver.
  PlayerShot* MakePlayerShot(Vec3 launcher_position, float speed);
};

}  // namespace kestrin
