/*
 * Answers where the view, the players and the pause menu are, and launches shots for enemies and
 * players alike. OnCreate caches the menu, the objects tagged Player and the view's rectangle; the
 * boundary tests and random points then work from that cached rectangle. Shots start as copies of
 * projectile_prefab, and the launching method then sets their direction or flags on the component
 * that drives them. Random choices draw from the world's own generator, so adding, dropping or
 * reordering a draw changes what later draws return.
 */
#include "enemies/ai_utility.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "enemies/fizzet_ai.h"
#include "platform/ui/camera.h"
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "shared/craft.h"
#include "shared/menus.h"

namespace kestrin {
namespace {

// Positive angles turn counter-clockwise, so (1, 0) by 90 degrees becomes (0, 1). The result is
// flat: z is dropped.
Vec3 Rotated(Vec3 v, float degrees) {
  const float r = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, 0.0f};
}

}  // namespace

void AIUtility::Bind(Binding<AIUtility>& b) {
  b.Enum("owner", &AIUtility::owner, OwnerNames());
  b.Field("projectile_prefab", &AIUtility::projectile_prefab);
  b.Field("movement_boundary", &AIUtility::movement_boundary);
  b.State("players", &AIUtility::players);
  b.State("bounds_top_right", &AIUtility::bounds_top_right);
  b.State("bounds_bottom_left", &AIUtility::bounds_bottom_left);
  b.State("menu_controller", &AIUtility::menu_controller);
  b.State("bounds_have_been_calculated", &AIUtility::bounds_have_been_calculated);
}

void AIUtility::OnCreate() {
  menu_controller = world().FindObjectOfType<PauseMenu>();
  // Cleared first so that a repeated OnCreate or a restored list does not leave a player in twice.
  players.clear();
  for (GameObject* p : world().FindGameObjectsWithTag("Player")) players.emplace_back(p);
  PrecalculateBounds();
}

// Measures the view once and keeps it, so a camera that moves later does not move the bounds. The
// corner getters call this again, but the boundary tests read the corners as they stand.
void AIUtility::PrecalculateBounds() {
  if (bounds_have_been_calculated) return;
  GameObject* camera_object = world().FindWithTag("MainCamera");
  const Camera* camera = camera_object ? camera_object->GetComponent<Camera>() : nullptr;
  if (!camera) return;  // a scene without its camera; tried again at the next call
  bounds_bottom_left = camera->ViewportToWorldPoint({0.0f, 0.0f, kCameraNearClip});
  bounds_top_right = camera->ViewportToWorldPoint({1.0f, 1.0f, kCameraNearClip});
  bounds_have_been_calculated = true;
}

// A scene with no pause menu counts as not paused.
bool AIUtility::is_paused() const { return menu_controller && menu_controller->game_is_paused; }

Vec3 AIUtility::GetLeftCorner() {
  PrecalculateBounds();
  return bounds_bottom_left;
}

Vec3 AIUtility::GetRightCorner() {
  PrecalculateBounds();
  return {bounds_top_right.x, bounds_bottom_left.y, 0.0f};
}

// The draw is made even for a single player, so one and two players use up the same random numbers
// here. The result can be null, either from an empty list or because the chosen player is gone.
GameObject* AIUtility::PickRandomPlayer() {
  if (players.empty()) return nullptr;
  const float u = world().random().Value();
  const std::size_t index = (u > 0.5f && players.size() > 1) ? 1 : 0;
  return players[index].get();
}

// Both jitter values are drawn before the player is picked, and that order is part of the random
// sequence. With no player the answer is the world origin, without jitter.
Vec3 AIUtility::GetPlayerPosition(float _jitter) {
  const float dx = world().random().Range(-_jitter, _jitter);
  const float dy = world().random().Range(-_jitter, _jitter);
  GameObject* player = PickRandomPlayer();
  if (!player) return {};
  const Vec3 p = player->position();
  return {p.x + dx, p.y + dy, p.z};
}

// Not normalized: its length is the distance to the player. With no player it points at the
// origin, so from (2, 3) it is (-2, -3).
Vec3 AIUtility::GetVectorToPlayer(Vec3 origin) {
  const Vec3 t = GetPlayerPosition(0.0f);
  return {t.x - origin.x, t.y - origin.y, 0.0f};
}

Vec3 AIUtility::GetToShootingRangeInFrontOfPlayer(float y_distance) {
  GameObject* player = PickRandomPlayer();
  if (!player) return {};
  const Vec3 p = player->position();
  return {p.x, p.y + y_distance, p.z};
}

// Positive padding widens the view. For a right edge of 5 and padding 1, x = 5.9 is inside and
// exactly 6 is outside.
bool AIUtility::IsOutsideViewport(Vec3 pos, float padding) const {
  const bool inside = bounds_bottom_left.x - padding < pos.x && pos.x < bounds_top_right.x + padding &&
                      bounds_bottom_left.y - padding < pos.y && pos.y < bounds_top_right.y + padding;
  return !inside;
}

// The margin lies inside the view, so a left edge of -5 with movement_boundary 1 reports a hit
// below -4, before the object leaves the screen. The other three sides mirror this.
bool AIUtility::HitLeftBoundary(Vec3 position) const {
  return position.x < bounds_bottom_left.x + movement_boundary;
}
bool AIUtility::HitRightBoundary(Vec3 position) const {
  return position.x > bounds_top_right.x - movement_boundary;
}
bool AIUtility::HitTopBoundary(Vec3 position) const {
  return position.y > bounds_top_right.y - movement_boundary;
}
bool AIUtility::HitBottomBoundary(Vec3 position) const {
  return position.y < bounds_bottom_left.y + movement_boundary;
}

bool AIUtility::WithinDistance(Vec3 a, Vec3 b, float distance) { return Distance(a, b) < distance; }

Vec3 AIUtility::PickRandomPoint() {
  const float x = world().random().Range(bounds_bottom_left.x, bounds_top_right.x);
  const float y = world().random().Range(bounds_bottom_left.y, bounds_top_right.y);
  return {x, y, 0.0f};
}

Vec3 AIUtility::PickRandomPointOutside(Vec3 position, float safe_zone) {
  // Written as a negation so that NaN is turned away along with zero and negative zones.
  if (!(safe_zone > 0.0f)) return {};
  // The bounded count keeps a zone larger than the view from looping forever. Each failed try uses
  // up two more random draws.
  for (int i = 0; i < kRandomPointOutsideTries; ++i) {
    const Vec3 candidate = PickRandomPoint();
    if (Distance(position, candidate) >= safe_zone) return candidate;
  }
  // Unlucky draws, or a safe zone that covers nearly the whole view: take
  // the view corner farthest from the position if it is far enough, else
  // the point at safe_zone from the position in that corner's direction.
  const Vec3 corners[4] = {{bounds_bottom_left.x, bounds_bottom_left.y, 0.0f},
                           {bounds_top_right.x, bounds_bottom_left.y, 0.0f},
                           {bounds_bottom_left.x, bounds_top_right.y, 0.0f},
                           {bounds_top_right.x, bounds_top_right.y, 0.0f}};
  Vec3 farthest = corners[0];
  for (const Vec3& c : corners) {
    if (Distance(position, c) > Distance(position, farthest)) farthest = c;
  }
  if (Distance(position, farthest) >= safe_zone) return farthest;
  Vec2 direction = (farthest.xy() - position.xy()).Normalized();
  // The direction is zero when the position is on the farthest corner, as in a view of no size;
  // any fixed direction then serves to get away from it.
  if (direction == Vec2{}) direction = {1.0f, 0.0f};
  // Rounding can leave that point a hair inside the zone: push it out.
  Vec3 p{position.xy() + direction * safe_zone};
  // Starts near the size of float rounding, about 1e-6 for a zone of 10. The lower limit keeps it
  // above zero for tiny zones, and doubling makes sure the loop gets past the rounding.
  float nudge = std::max(safe_zone * 1e-7f, std::numeric_limits<float>::min());
  while (Distance(position, p) < safe_zone) {
    p = position.xy() + direction * (safe_zone + nudge);
    nudge *= 2.0f;
  }
  return p;
}

bool AIUtility::PlayerIsStillInPlay() const { return world().FindObjectOfType<Craft>() != nullptr; }

GameObject* AIUtility::MakeShot(Vec3 launcher_position) {
  return Instantiate(world(), projectile_prefab, fixate_z_vector(launcher_position));
}

// With no craft in the world nothing is fired. A shot without a FizzetAI still launches, as its
// prefab made it.
void AIUtility::LaunchProjectile(Vec3 launcher_position, bool shoot_straight) {
  if (!PlayerIsStillInPlay()) return;
  GameObject* shot = MakeShot(launcher_position);
  if (!shot) return;
  if (auto* fizzet = shot->GetComponent<FizzetAI>()) fizzet->shoot_straight = shoot_straight;
}

// One aim is taken for all five shots, so the fan stays even and a single player is chosen. If the
// aim is (0, -1), the 30 degree shot goes to about (0.5, -0.87).
void AIUtility::LaunchProjectileArc(Vec3 launcher_position) {
  const Vec3 d = GetVectorToPlayer(launcher_position).Normalized();
  for (float angle : {30.0f, 15.0f, 0.0f, -15.0f, -30.0f}) {
    GameObject* shot = MakeShot(launcher_position);
    if (!shot) return;
    if (auto* fizzet = shot->GetComponent<FizzetAI>()) fizzet->SetMovementVector(Rotated(d, angle));
  }
}

void AIUtility::LaunchProjectileFullCircle(Vec3 launcher_position) {
  // The square root of one half, which gives the diagonals length 1 like the straight directions.
  constexpr float s = 0.70710677f;
  const Vec3 directions[8] = {{0, 1}, {s, s}, {1, 0}, {s, -s}, {0, -1}, {-s, -s}, {-1, 0}, {-s, s}};
  for (const Vec3& direction : directions) {
    GameObject* shot = MakeShot(launcher_position);
    if (!shot) return;
    if (auto* fizzet = shot->GetComponent<FizzetAI>()) fizzet->SetMovementVector(direction);
  }
}

Vec3 AIUtility::fixate_z_vector(Vec3 input) { return {input.x, input.y, kShotDepth}; }

bool AIUtility::IsBeingTargeted(Vec3 position, float distance) const {
  for (GameObject* marker : world().FindGameObjectsWithTag("on_land_reticule")) {
    if (Distance(marker->position(), position) < distance) return true;
  }
  return false;
}

// Compares x alone: 1.0 and 1.3 are in line at tolerance 0.5, however far apart they are in y.
bool AIUtility::OnFiringLine(Vec3 a, Vec3 b, float tolerance) { return std::fabs(a.x - b.x) < tolerance; }

// Padding comes off the whole width once, not per side: 12 wide with padding 2 gives 10.
float AIUtility::GetCameraWidth(float padding) const {
  return bounds_top_right.x - bounds_bottom_left.x - padding;
}

// Keeps the launcher's own depth, unlike MakeShot, which puts shots at kShotDepth. Callers must
// expect null.
PlayerShot* AIUtility::MakePlayerShot(Vec3 launcher_position, float speed) {
  GameObject* shot = Instantiate(world(), projectile_prefab, launcher_position);
  PlayerShot* driver = shot ? shot->GetComponent<PlayerShot>() : nullptr;
  if (!driver) return nullptr;
  driver->owner = owner;
  driver->SetProjectileVector({0.0f, speed, 0.0f});
  return driver;
}

void AIUtility::LaunchPlayerProjectile(Vec3 launcher_position, float speed) {
  MakePlayerShot(launcher_position, speed);
}

void AIUtility::LaunchPlayerBomb(Vec3 launcher_position, float speed) {
  // The burst point is fixed at launch; it does not follow the craft.
  if (PlayerShot* bomb = MakePlayerShot(launcher_position, speed)) {
    bomb->SetExplosionLocation(launcher_position + Vec3{0.0f, kBombBurstHeight, 0.0f});
  }
}

void AIUtility::CreateOnLandReticule(const Template* prefab, Vec3 position, float lifetime) {
  // Removal is booked as the marker is made, so callers need not keep track of it.
  if (GameObject* marker = Instantiate(world(), prefab, position)) world().Destroy(marker, lifetime);
}

}  // namespace kestrin
