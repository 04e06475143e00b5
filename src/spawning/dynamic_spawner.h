#pragma once
// DynamicSpawner: a spawner object in the level. Its role (SpawnerType)
// says how it works:
//  - dynamic, static_top, static_bottom: timed. It counts down a randomised
//    interval; each time the countdown drops below 0 it draws one kind from
//    allowed_to_spawn (the list the map scroller handed it for the current
//    segment) and creates a group of it, sized by the aggression table and
//    the current aggression, scattered around its own position. At most one
//    attempt per frame; the overshoot is dropped.
//  - pinpoint: never acts by itself; the map scroller calls PlaceEnemy.
//
// A timed list that names a kind without an aggression row creates one copy
// of it; a `clear` drawn from a list that also holds other kinds creates
// nothing that time. --validate warns about both in the level texts.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "spawning/pinpoint_property.h"
#include "spawning/spawn_struct.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kestrin {

class AIUtility;
class AggressionController;
class Content;
struct Template;

class DynamicSpawner : public Component {
 public:
  enum class SpawnerType : int { dynamic = 0, static_top = 1, static_bottom = 2, pinpoint = 3 };
  static const std::vector<std::string>& SpawnerTypeNames();

  static constexpr int kAggressionLevels = 7;
  static constexpr float kStaticTopScatter = 5.0f;  // x only, either side
  static constexpr float kGroupScatter = 1.0f;      // x and y, dynamic and static bottom
  static constexpr float kRandomizeXRange = 4.0f;   // pinpoint randomize_x, either side
  static constexpr float kFromBelowDrop = 24.0f;    // pinpoint from_below

  Ref<AIUtility> ai_util;
  SpawnerType spawner_type = SpawnerType::dynamic;
  std::vector<const Template*> enemy_prefab_banks;
  std::vector<SpawnStruct::EnemyType> allowed_to_spawn;
  float jitter = 0.0f;
  float interval_between_spawn = 1.0f;
  Ref<AggressionController> agc;
  std::map<SpawnStruct::EnemyType, std::vector<int>> agt;

  // The map scroller that counts this spawner down each frame, right after
  // it has moved the map and handed out that frame's lists, so the spawner
  // never draws from last frame's list whatever the order of the scene. A
  // spawner without an active scroller counts down in its own frame hook.
  Ref<Component> fed_by;

  void InitializeAggressionTable();
  // One frame of the countdown (nothing while paused or for the pinpoint
  // role).
  void CountDown();
  void UpdateTimer();
  void SelectEnemyToSpawn();
  void PlaceEnemy(SpawnStruct::EnemyType enemy_type, float _pos_x, PinpointProperty pinpoint_property);

  float time_left() const { return time_since_last_spawn; }

  // The group size of `kind` at aggression level `level` (0..6); none for a
  // kind without a row.
  static std::optional<int> GroupSize(SpawnStruct::EnemyType kind, int level);

  static void Bind(Binding<DynamicSpawner>& b);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  // The first template of the bank whose ObjectIdentifier names `kind`.
  const Template* FindTemplate(SpawnStruct::EnemyType kind) const;
  void Rearm();

  float time_since_last_spawn = 0.0f;
  // The kind of each bank template, read from the template once (none: no
  // ObjectIdentifier on its root).
  mutable std::map<const Template*, std::optional<SpawnStruct::EnemyType>> template_kinds_;
};

}  // namespace kestrin
