/*
 * Creates enemies in two ways: a countdown that makes a group of a randomly chosen permitted kind,
 * sized by the aggression level, and PlaceEnemy, which makes a single one on request. Update runs
 * the countdown each frame unless an active fed_by is there to do it through CountDown. When the
 * timer drops below zero, SelectEnemyToSpawn tries one group and Rearm sets the next wait. Both
 * ways look their template up with FindTemplate. OnCreate has to come first, since it fills the
 * size table and arms the timer.
 */
#include "spawning/dynamic_spawner.h"

#include <algorithm>

#include "combat/object_identifier.h"
#include "enemies/ai_utility.h"
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "spawning/aggression_controller.h"

namespace kestrin {

using S = SpawnStruct;

namespace {

// Group sizes by aggression level 0..6, in the order the rows are built.
struct AggressionRow {
  S::EnemyType kind;
  int sizes[DynamicSpawner::kAggressionLevels];
};
constexpr AggressionRow kAggressionRows[] = {
    {S::pellun, {3, 4, 5, 6, 7, 7, 7}}, {S::vessik, {1, 1, 2, 2, 3, 3, 3}},
    {S::dravin, {1, 1, 2, 2, 3, 3, 3}}, {S::nibbet, {1, 1, 2, 2, 3, 4, 5}},
    {S::orbel, {1, 1, 1, 2, 2, 2, 3}},  {S::hesk_orbel, {1, 1, 1, 1, 2, 2, 2}},
    {S::quarn, {1, 1, 2, 2, 3, 3, 5}},  {S::plennet, {1, 2, 2, 3, 3, 3, 3}},
};

}  // namespace

const std::vector<std::string>& DynamicSpawner::SpawnerTypeNames() {
  static const std::vector<std::string> names = {"dynamic", "static_top", "static_bottom", "pinpoint"};
  return names;
}

void DynamicSpawner::Bind(Binding<DynamicSpawner>& b) {
  b.State("ai_util", &DynamicSpawner::ai_util);
  b.Enum("spawner_type", &DynamicSpawner::spawner_type, SpawnerTypeNames());
  b.Field("enemy_prefab_banks", &DynamicSpawner::enemy_prefab_banks);
  b.EnumList("allowed_to_spawn", &DynamicSpawner::allowed_to_spawn, EnemyTypeNames());
  b.Field("jitter", &DynamicSpawner::jitter);
  b.Field("interval_between_spawn", &DynamicSpawner::interval_between_spawn).Range(0.001, 3600);
  b.State("agc", &DynamicSpawner::agc);
  b.State("time_since_last_spawn", &DynamicSpawner::time_since_last_spawn);
}

void DynamicSpawner::OnCreate() {
  InitializeAggressionTable();
  agc = world().FindObjectOfType<AggressionController>();
  // Armed here so that the first group waits a full interval instead of coming on the first frame.
  Rearm();
  ai_util = GetComponent<AIUtility>();
}

void DynamicSpawner::InitializeAggressionTable() {
  agt.clear();
  for (const AggressionRow& row : kAggressionRows) {
    agt[row.kind] = std::vector<int>(std::begin(row.sizes), std::end(row.sizes));
  }
}

// Reads the constant rows, not agt. A level outside the table uses the nearest end: pellun gives 3
// at level -1 and 7 at level 9.
std::optional<int> DynamicSpawner::GroupSize(S::EnemyType kind, int level) {
  for (const AggressionRow& row : kAggressionRows) {
    if (row.kind == kind) return row.sizes[std::clamp(level, 0, kAggressionLevels - 1)];
  }
  return std::nullopt;
}

void DynamicSpawner::Rearm() {
  // The timer holds the seconds left, not those elapsed. An interval of 5 with a jitter of 1 waits
  // between 4 and 6 seconds; a jitter above the interval can give a negative wait, which runs out
  // on the next countdown.
  time_since_last_spawn = interval_between_spawn + world().random().Range(-jitter, jitter);
}

void DynamicSpawner::Update() {
  if (fed_by && fed_by->is_active_and_enabled()) return;  // the scroller counts us down
  CountDown();
}

void DynamicSpawner::CountDown() {
  if (ai_util && ai_util->is_paused()) return;
  // A pinpoint spawner's timer stands still; its enemies come through PlaceEnemy.
  if (spawner_type == SpawnerType::pinpoint) return;
  UpdateTimer();
}

void DynamicSpawner::UpdateTimer() {
  time_since_last_spawn -= world().delta_time();
  if (time_since_last_spawn < 0.0f) {
    SelectEnemyToSpawn();
    Rearm();  // the overshoot is dropped: one attempt per frame at most
  }
}

void DynamicSpawner::SelectEnemyToSpawn() {
  if (allowed_to_spawn.empty()) return;
  // Returns before the random choice, so a spawner that is only `clear` spends no draw on it.
  if (allowed_to_spawn.size() == 1 && allowed_to_spawn[0] == S::clear) return;

  const int count = static_cast<int>(allowed_to_spawn.size());
  const int i = std::clamp(world().random().Range(0, count), 0, count - 1);
  const S::EnemyType kind = allowed_to_spawn[static_cast<std::size_t>(i)];
  // `clear` among other kinds silences this one attempt.
  if (kind == S::clear) return;

  // A kind without a row comes one at a time.
  int n = 1;
  if (auto row = agt.find(kind); row != agt.end()) {
    const int level = agc ? agc->Aggression() : 0;
    // For example, vessik comes in twos at level 2 and in threes at level 6. Without an
    // AggressionController the level is 0.
    n = row->second[static_cast<std::size_t>(std::clamp(level, 0, kAggressionLevels - 1))];
  }

  const Template* prefab = FindTemplate(kind);
  if (!prefab) return;
  if (n < 1) return;

  World& w = world();
  for (int copy = 0; copy < n; ++copy) {
    Vec3 offset;
    if (spawner_type == SpawnerType::static_top) {
      offset = {w.random().Range(-kStaticTopScatter, kStaticTopScatter), 0.0f, 0.0f};
    } else {
      // x is drawn before y; swapping them would change where a given random sequence puts the
      // group.
      const float x = w.random().Range(-kGroupScatter, kGroupScatter);
      const float y = w.random().Range(-kGroupScatter, kGroupScatter);
      offset = {x, y, 0.0f};
    }
    Instantiate(w, prefab, position() + offset);
  }
}

void DynamicSpawner::PlaceEnemy(S::EnemyType enemy_type, float _pos_x, PinpointProperty pinpoint_property) {
  const Template* prefab = FindTemplate(enemy_type);
  if (!prefab) return;
  Vec3 offset;
  // Offsets are relative to the spawner: at x = 2, a _pos_x of 1 places the enemy at 3.
  // randomize_x ignores _pos_x.
  switch (pinpoint_property) {
    case PinpointProperty::from_below:
      offset = {_pos_x, -kFromBelowDrop, 0.0f};
      break;
    case PinpointProperty::randomize_x:
      offset = {world().random().Range(-kRandomizeXRange, kRandomizeXRange), 0.0f, 0.0f};
      break;
    case PinpointProperty::clear:
    default:
      offset = {_pos_x, 0.0f, 0.0f};
      break;
  }
  Instantiate(world(), prefab, position() + offset);
}

const Template* DynamicSpawner::FindTemplate(S::EnemyType kind) const {
  // The first matching template in bank order wins. Kinds are cached by template pointer,
  // including an empty result, so each template is examined once per spawner.
  for (const Template* t : enemy_prefab_banks) {
    if (!t) continue;
    auto cached = template_kinds_.find(t);
    if (cached == template_kinds_.end()) {
      cached = template_kinds_.emplace(t, ObjectIdentifier::KindOfTemplate(*t)).first;
    }
    if (cached->second && *cached->second == kind) return t;
  }
  return nullptr;
}

}  // namespace kestrin
