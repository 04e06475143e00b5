/*
 * Turns the kinds switched on in the scene into timed records and runs them. Kinds is a table of
 * pointers to members, so OnCreate and the field binding walk the same rows instead of spelling
 * out each block of fields. OnCreate reads the fields once and builds a SpawnStruct for each
 * enabled row. From then on Update only hands the frame time to the records, which do the timing,
 * the cap check and the spawning themselves, so a field changed after creation does not reach
 * them.
 */
#include "spawning/spawn_controller.h"

#include "enemies/ai_utility.h"
#include "platform/core/world.h"

namespace kestrin {

// The table is a local static, built on the first call and shared by every controller. It holds no
// object's values: a row is applied to a controller with this->*, which lets the static Bind use
// it without an instance.
const std::vector<SpawnController::Kind>& SpawnController::Kinds() {
  // Minimum and maximum have the same pointer type, as do the enable and prefab columns across
  // rows, so the compiler accepts a swapped or miscopied entry. A new kind needs its five fields,
  // a row here and a keyword.
  static const std::vector<Kind> kinds = {
      {SpawnStruct::pellun, &SpawnController::enable_pellun, &SpawnController::prefab_pellun,
       &SpawnController::pellun_spawn_interval_min, &SpawnController::pellun_spawn_interval_max,
       &SpawnController::pellun_spawn_amount, false},
      {SpawnStruct::vessik, &SpawnController::enable_vessik, &SpawnController::prefab_vessik,
       &SpawnController::vessik_spawn_interval_min, &SpawnController::vessik_spawn_interval_max,
       &SpawnController::vessik_spawn_amount, false},
      {SpawnStruct::quarn, &SpawnController::enable_quarn, &SpawnController::prefab_quarn,
       &SpawnController::quarn_spawn_interval_min, &SpawnController::quarn_spawn_interval_max,
       &SpawnController::quarn_spawn_amount, false},
      {SpawnStruct::hullock, &SpawnController::enable_hullock, &SpawnController::prefab_hullock,
       &SpawnController::hullock_spawn_interval_min, &SpawnController::hullock_spawn_interval_max,
       &SpawnController::hullock_spawn_amount, false},
      {SpawnStruct::skerrin, &SpawnController::enable_skerrin, &SpawnController::prefab_skerrin,
       &SpawnController::skerrin_spawn_interval_min, &SpawnController::skerrin_spawn_interval_max,
       &SpawnController::skerrin_spawn_amount, false},
      {SpawnStruct::dravin, &SpawnController::enable_dravin, &SpawnController::prefab_dravin,
       &SpawnController::dravin_spawn_interval_min, &SpawnController::dravin_spawn_interval_max,
       &SpawnController::dravin_spawn_amount, false},
      {SpawnStruct::orbel, &SpawnController::enable_orbel, &SpawnController::prefab_orbel,
       &SpawnController::orbel_spawn_interval_min, &SpawnController::orbel_spawn_interval_max,
       &SpawnController::orbel_spawn_amount, false},
      {SpawnStruct::hesk_orbel, &SpawnController::enable_hesk_orbel, &SpawnController::prefab_hesk_orbel,
       &SpawnController::hesk_orbel_spawn_interval_min, &SpawnController::hesk_orbel_spawn_interval_max,
       &SpawnController::hesk_orbel_spawn_amount, false},
      {SpawnStruct::merrik_orbel, &SpawnController::enable_merrik_orbel,
       &SpawnController::prefab_merrik_orbel, &SpawnController::merrik_orbel_spawn_interval_min,
       &SpawnController::merrik_orbel_spawn_interval_max, &SpawnController::merrik_orbel_spawn_amount, false},
      {SpawnStruct::nibbet, &SpawnController::enable_nibbet, &SpawnController::prefab_nibbet,
       &SpawnController::nibbet_spawn_interval_min, &SpawnController::nibbet_spawn_interval_max,
       &SpawnController::nibbet_spawn_amount, true},
      {SpawnStruct::plennet, &SpawnController::enable_plennet, &SpawnController::prefab_plennet,
       &SpawnController::plennet_spawn_interval_min, &SpawnController::plennet_spawn_interval_max,
       &SpawnController::plennet_spawn_amount, true},
      {SpawnStruct::ilmar_vastrel, &SpawnController::enable_ilmar_vastrel,
       &SpawnController::prefab_ilmar_vastrel, &SpawnController::ilmar_vastrel_spawn_interval_min,
       &SpawnController::ilmar_vastrel_spawn_interval_max, &SpawnController::ilmar_vastrel_spawn_amount,
       false},
      {SpawnStruct::brumel, &SpawnController::enable_brumel, &SpawnController::prefab_brumel,
       &SpawnController::brumel_spawn_interval_min, &SpawnController::brumel_spawn_interval_max,
       &SpawnController::brumel_spawn_amount, true},
      {SpawnStruct::wyrrin, &SpawnController::enable_wyrrin, &SpawnController::prefab_wyrrin,
       &SpawnController::wyrrin_spawn_interval_min, &SpawnController::wyrrin_spawn_interval_max,
       &SpawnController::wyrrin_spawn_amount, true},
      {SpawnStruct::ustel_brumel, &SpawnController::enable_ustel_brumel,
       &SpawnController::prefab_ustel_brumel, &SpawnController::ustel_brumel_spawn_interval_min,
       &SpawnController::ustel_brumel_spawn_interval_max, &SpawnController::ustel_brumel_spawn_amount, true},
      {SpawnStruct::merrik_wyrrin, &SpawnController::enable_merrik_wyrrin,
       &SpawnController::prefab_merrik_wyrrin, &SpawnController::merrik_wyrrin_spawn_interval_min,
       &SpawnController::merrik_wyrrin_spawn_interval_max, &SpawnController::merrik_wyrrin_spawn_amount,
       true},
  };
  return kinds;
}

void SpawnController::OnCreate() {
  ai_util = GetComponent<AIUtility>();
  float view_jitter = 0.0f;
  if (AIUtility* toolkit = ai_util.get()) {
    // Usually done by the toolkit's own creation already; a toolkit listed
    // after this component on the object has not run it yet.
    toolkit->PrecalculateBounds();
    // Half the view's width after taking one unit off, because the scatter runs to either side.
    // Bounds from x = -5 to 5 give (10 - 1) * 0.5 = 4.5, so copies land up to half a unit from
    // each edge when this object is centred. Without a toolkit it stays 0 and the view-wide kinds
    // do not scatter.
    view_jitter = (toolkit->bounds_top_right.x - toolkit->bounds_bottom_left.x - 1.0f) * 0.5f;
  }
  for (const Kind& k : Kinds()) {
    // A kind left off gets no record at all, so enabling it later has no effect.
    if (!(this->*k.enable)) continue;
    // The constructor draws the first interval at once, so the table's order is also the order of
    // these random draws.
    spawns.emplace_back(k.type, this->*k.prefab, &game_object(), this->*k.interval_min, this->*k.interval_max,
                        this->*k.amount, k.view_wide ? view_jitter : kNearJitter);
  }
}

void SpawnController::Update() {
  const float delta_time = world().delta_time();
  // Each record counts the toolkits on its own turn rather than sharing one count for the frame.
  for (SpawnStruct& record : spawns) record.Cycle(delta_time);
}

}  // namespace kestrin
