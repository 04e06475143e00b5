#pragma once
// The kinds that spawners create and the directives of the level texts
// (EnemyType); each value's name is its keyword in the level texts, so the
// keyword table below is the one place that spells them. Spawning's records
// (SpawnStruct) and combat's ObjectIdentifier name them.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

struct EnemyTypes {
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
};

inline constexpr int kEnemyTypeCount = 24;

// Keywords in value order: kEnemyTypeKeywords[t] is the keyword of value t.
inline constexpr std::array<std::string_view, kEnemyTypeCount> kEnemyTypeKeywords = {
    "pellun", "vessik",     "quarn",          "hullock",       "skerrin",     "dravin",
    "orbel",  "hesk_orbel", "merrik_orbel",   "nibbet",        "plennet",     "ilmar_vastrel",
    "brumel", "wyrrin",     "ustel_brumel",   "merrik_wyrrin", "crannet",     "merrik_crannet",
    "nuret",  "askel",      "secret_life_up", "clear",         "randomize_x", "from_below",
};

// True for the values a spawner can make an object of (0..20).
inline constexpr bool IsSpawnableKind(EnemyTypes::EnemyType type) {
  return type >= EnemyTypes::pellun && type <= EnemyTypes::secret_life_up;
}

// The keyword of `type`; "" for a value outside the enumeration.
inline const char* EnemyTypeName(EnemyTypes::EnemyType type) {
  if (type < 0 || type >= kEnemyTypeCount) return "";
  return kEnemyTypeKeywords[static_cast<std::size_t>(type)].data();
}

// The value whose keyword is exactly `keyword` (letter case included).
inline std::optional<EnemyTypes::EnemyType> EnemyTypeFromKeyword(std::string_view keyword) {
  for (int i = 0; i < kEnemyTypeCount; ++i) {
    if (kEnemyTypeKeywords[static_cast<std::size_t>(i)] == keyword) {
      return static_cast<EnemyTypes::EnemyType>(i);
    }
  }
  return std::nullopt;
}

// All keywords in value order, for binding EnemyType fields to content.
inline std::vector<std::string> EnemyTypeNames() {
  return {kEnemyTypeKeywords.begin(), kEnemyTypeKeywords.end()};
}

}  // namespace kestrin
