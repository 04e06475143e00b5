/*
 * Runs one kind's spawn timer: Cycle adds up time, compares it with a randomly drawn threshold and
 * the scene's toolkit count, and calls SpawnEnemy when both allow it. Both do nothing once the
 * anchor object is gone.
 */
#include "spawning/spawn_struct.h"

#include <cmath>

#include "enemies/ai_utility.h"
#include "platform/core/world.h"
#include "spawning/spawn_instantiator.h"

namespace kestrin {
namespace {

// Toolkits on active objects: every enemy, shot, explosion, spawner and
// craft part that carries one counts towards the cap.
int CountToolkits(const World& world) {
  int n = 0;
  for (const auto& o : world.objects()) {
    if (o->destroy_requested() || !o->active_in_hierarchy()) continue;
    // Counts components, not objects: an object with two toolkits adds 2.
    for (const auto& c : o->components()) n += dynamic_cast<const AIUtility*>(c.get()) != nullptr;
  }
  return n;
}

}  // namespace

SpawnStruct::SpawnStruct(EnemyType _enemy_type, const Template* _prefab, GameObject* _transform, float min,
                         float max, int _amount, float _jitter)
    : enemy_type(_enemy_type),
      spawn_interval_min(min),
      spawn_interval_max(max),
      amount(_amount),
      prefab(_prefab),
      transform(_transform),
      jitter_(std::fabs(_jitter)) {
  if (_transform) threshold_ = _transform->world().random().Range(min, max);
}

bool SpawnStruct::JittersXOnly(EnemyType type) {
  return type == hullock || type == plennet || type == brumel || type == wyrrin;
}

void SpawnStruct::Cycle(float delta_time) {
  GameObject* anchor = transform.get();
  if (!anchor) return;
  elapsed_time_ += delta_time;
  const int n = CountToolkits(anchor->world());
  // The cap is tested once per group, not per copy: at 63 toolkits an amount of 5 still creates
  // all five.
  if (elapsed_time_ > threshold_ && enemy_count_threshold > static_cast<float>(n)) {
    SpawnEnemy(JittersXOnly(enemy_type));
    // Starting from 0 drops the overshoot, so time built up under the cap yields one group, not
    // several.
    elapsed_time_ = 0.0f;
    threshold_ = anchor->world().random().Range(spawn_interval_min, spawn_interval_max);
  }
}

void SpawnStruct::SpawnEnemy(bool jitter_x_only) {
  GameObject* anchor = transform.get();
  if (!anchor) return;
  World& world = anchor->world();
  for (int i = 0; i < amount; ++i) {
    const float dx = world.random().Range(-jitter_, jitter_);
    // Works because jitter_ is never negative, which keeps the range's ends in order.
    const float dy = jitter_x_only ? 0.0f : world.random().Range(-jitter_, jitter_);
    const Vec3 at = anchor->position();
    SpawnInstantiator::Spawn(world, prefab, {at.x + dx, at.y + dy, at.z});
  }
}

}  // namespace kestrin
