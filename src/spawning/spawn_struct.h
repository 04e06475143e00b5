#pragma once
// SpawnStruct is two things. It carries EnemyType, the kinds that spawners
// create and the directives of the level texts; each value's name is its
// keyword in the level texts, so the keyword table below is the one place
// that spells them. And it is the record by which the timed spawn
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

namespace kestrin {

struct Template;

class GameObject;

struct SpawnStruct {
  // 0..20 are kinds of objects made from templates; 21..23 are directives
  // that create nothing by themselves.
  enum EnemyType : int {
    pellun = 0,
    vessik = 1,
    quarn = 2,
    hullock = 3,
    skerrin = 4,
    dravin = 5,
    orbel = 6,
    hesk_orbel = 7,
    merrik_orbel = 8,
    nibbet = 9,
    plennet = 10,
    ilmar_vastrel = 11,
    brumel = 12,
    wyrrin = 13,
    ustel_brumel = 14,
    merrik_wyrrin = 15,
    crannet = 16,
    merrik_crannet = 17,
    nuret = 18,
    askel = 19,
    secret_life_up = 20,
    clear = 21,
    randomize_x = 22,
    from_below = 23,
  };

  static constexpr float kEnemyCountThreshold = 64.0f;

  // The jitter is kept without its sign; the first interval is drawn here.
  SpawnStruct(EnemyType _enemy_type, const Template* _prefab, GameObject* _transform, float min,
              float max, int _amount, float _jitter);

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

inline constexpr int kEnemyTypeCount = 24;

// Keywords in value order: kEnemyTypeKeywords[t] is the keyword of value t.
inline constexpr std::array<std::string_view, kEnemyTypeCount> kEnemyTypeKeywords = {
    "pellun",        "vessik",       "quarn",          "hullock",     "skerrin",
    "dravin",        "orbel",        "hesk_orbel",     "merrik_orbel", "nibbet",
    "plennet",       "ilmar_vastrel", "brumel",        "wyrrin",      "ustel_brumel",
    "merrik_wyrrin", "crannet",      "merrik_crannet", "nuret",       "askel",
    "secret_life_up", "clear",       "randomize_x",    "from_below",
};

// True for the values a spawner can make an object of (0..20).
inline constexpr bool IsSpawnableKind(SpawnStruct::EnemyType type) {
  return type >= SpawnStruct::pellun && type <= SpawnStruct::secret_life_up;
}

// The keyword of `type`; "" for a value outside the enumeration.
inline const char* EnemyTypeName(SpawnStruct::EnemyType type) {
  if (type < 0 || type >= kEnemyTypeCount) return "";
  return kEnemyTypeKeywords[static_cast<std::size_t>(type)].data();
}

// The value whose keyword is exactly `keyword` (letter case included).
inline std::optional<SpawnStruct::EnemyType> EnemyTypeFromKeyword(std::string_view keyword) {
  for (int i = 0; i < kEnemyTypeCount; ++i) {
    if (kEnemyTypeKeywords[static_cast<std::size_t>(i)] == keyword) {
      return static_cast<SpawnStruct::EnemyType>(i);
    }
  }
  return std::nullopt;
}

// All keywords in value order, for binding EnemyType fields to content.
inline std::vector<std::string> EnemyTypeNames() {
  return {kEnemyTypeKeywords.begin(), kEnemyTypeKeywords.end()};
}

}  // namespace kestrin
