#pragma once
// SpawnStruct is two things. It carries EnemyType, the kinds that spawners
// create and the directives of the level texts (shared/enemy_type.h, whose
// keyword table is the one place that spells them). And it is the record by which the timed spawn
// controller (SpawnController) runs one switched-on kind: every `amount`
// copies of `prefab` around the anchor, at random intervals in
// [spawn_interval_min, spawn_interval_max], while the scene holds fewer than
// 64 toolkits (AIUtility) on active objects.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "shared/enemy_type.h"

namespace kestrin {

struct Template;

class GameObject;

// EnemyType and its values come from EnemyTypes (shared/enemy_type.h), so
// SpawnStruct::EnemyType and SpawnStruct::pellun read as they always have.
struct SpawnStruct : EnemyTypes {
  static constexpr float kEnemyCountThreshold = 64.0f;

  // The jitter is kept without its sign; the first interval is drawn here.
  SpawnStruct(EnemyType _enemy_type, const Template* _prefab, GameObject* _transform, float min, float max,
              int _amount, float _jitter);

  // Adds delta_time; once the interval has passed and the scene holds fewer
  // toolkits than the cap, spawns and draws the next interval. While the cap
  // holds the time keeps adding up, so it spawns as soon as the count falls.
  void Cycle(float delta_time);
  // `amount` copies around the anchor's current position, scattered by up to
  // `jitter` in x, and in y too unless jitter_x_only.
  void SpawnEnemy(bool jitter_x_only);

  // The kinds that keep to the anchor's height (ground and vertical movers).
  static bool JittersXOnly(EnemyType type);

  EnemyType enemy_type = pellun;
  float spawn_interval_min = 0.0f;
  float spawn_interval_max = 0.0f;
  int amount = 0;
  const Template* prefab = nullptr;
  Ref<GameObject> transform;
  float enemy_count_threshold = kEnemyCountThreshold;

  float jitter() const { return jitter_; }
  float elapsed_time() const { return elapsed_time_; }
  float threshold() const { return threshold_; }

 private:
  float jitter_ = 0.0f;
  float elapsed_time_ = 0.0f;
  float threshold_ = 0.0f;
};

}  // namespace kestrin
