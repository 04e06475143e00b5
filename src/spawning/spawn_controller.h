#pragma once
// A spawner that needs no level text: for each of the kinds 0 to 15 that the
// scene switches on (enable_<kind>), a SpawnStruct creates <kind>_spawn_amount
// copies of prefab_<kind> around this object at random intervals between
// <kind>_spawn_interval_min and _max seconds, while the scene holds fewer
// than 64 toolkits (AIUtility) on active objects. The copies scatter by 1.5
// units, or over the view's width (less half a unit each side) for the
// kinds that cross the whole screen; ground and vertical movers keep to this
// object's height. It does not consult the pause.
//
// The view's width comes from the toolkit on this object, read when the
// controller is created.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/binding.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "spawning/spawn_struct.h"

namespace kestrin {

// A forward declaration is enough here, since the header only names the type inside a Ref; the
// source file includes the full definition to read the bounds.
class AIUtility;

class SpawnController : public Component {
 public:
  // Scatter in units for the kinds whose Kinds row has view_wide false.
  static constexpr float kNearJitter = 1.5f;

  // Filled in OnCreate from the same object and not bound to content; the controller still works
  // when it is empty.
  Ref<AIUtility> ai_util;
  // One record per kind enabled at creation, in the order of Kinds. It stays empty when no kind is
  // enabled.
  std::vector<SpawnStruct> spawns;

  // The first of sixteen blocks with the same five fields. The flag decides whether OnCreate makes
  // a record, and the other four are read only when it is true.
  bool enable_pellun = false;
  // A plain pointer that this class neither creates nor deletes; the template has to outlive the
  // records that receive it.
  const Template* prefab_pellun = nullptr;
  // Pellun is the one kind with non-zero interval defaults, a wait of 5 to 20 seconds.
  float pellun_spawn_interval_min = 5.0f;
  float pellun_spawn_interval_max = 20.0f;
  // The amount starts at 0 for every kind, so a scene that enables a kind has to set its amount as
  // well.
  int pellun_spawn_amount = 0;
  // From here on both interval defaults are 0, so a scene that enables one of these kinds should
  // give its intervals too.
  bool enable_vessik = false;
  const Template* prefab_vessik = nullptr;
  float vessik_spawn_interval_min = 0.0f;
  float vessik_spawn_interval_max = 0.0f;
  int vessik_spawn_amount = 0;
  // The amount is the same for every group. A DynamicSpawner would instead size a quarn group from
  // 1 to 5 by the aggression.
  bool enable_quarn = false;
  const Template* prefab_quarn = nullptr;
  float quarn_spawn_interval_min = 0.0f;
  float quarn_spawn_interval_max = 0.0f;
  int quarn_spawn_amount = 0;
  // Hullock has no aggression row, so a DynamicSpawner creates it singly; here the amount can ask
  // for more.
  bool enable_hullock = false;
  const Template* prefab_hullock = nullptr;
  float hullock_spawn_interval_min = 0.0f;
  float hullock_spawn_interval_max = 0.0f;
  int hullock_spawn_amount = 0;
  bool enable_skerrin = false;
  const Template* prefab_skerrin = nullptr;
  float skerrin_spawn_interval_min = 0.0f;
  float skerrin_spawn_interval_max = 0.0f;
  int skerrin_spawn_amount = 0;
  bool enable_dravin = false;
  const Template* prefab_dravin = nullptr;
  float dravin_spawn_interval_min = 0.0f;
  float dravin_spawn_interval_max = 0.0f;
  int dravin_spawn_amount = 0;
  bool enable_orbel = false;
  const Template* prefab_orbel = nullptr;
  float orbel_spawn_interval_min = 0.0f;
  float orbel_spawn_interval_max = 0.0f;
  int orbel_spawn_amount = 0;
  // The orbel variants are kinds of their own: enabling orbel brings neither hesk_orbel nor
  // merrik_orbel, and each has its own prefab and timing.
  bool enable_hesk_orbel = false;
  const Template* prefab_hesk_orbel = nullptr;
  float hesk_orbel_spawn_interval_min = 0.0f;
  float hesk_orbel_spawn_interval_max = 0.0f;
  int hesk_orbel_spawn_amount = 0;
  bool enable_merrik_orbel = false;
  const Template* prefab_merrik_orbel = nullptr;
  float merrik_orbel_spawn_interval_min = 0.0f;
  float merrik_orbel_spawn_interval_max = 0.0f;
  int merrik_orbel_spawn_amount = 0;
  // Nibbet and plennet are marked view-wide in Kinds, so their scatter depends on the toolkit's
  // bounds instead of kNearJitter.
  bool enable_nibbet = false;
  const Template* prefab_nibbet = nullptr;
  float nibbet_spawn_interval_min = 0.0f;
  float nibbet_spawn_interval_max = 0.0f;
  int nibbet_spawn_amount = 0;
  bool enable_plennet = false;
  const Template* prefab_plennet = nullptr;
  float plennet_spawn_interval_min = 0.0f;
  float plennet_spawn_interval_max = 0.0f;
  int plennet_spawn_amount = 0;
  // This kind goes back to the near scatter, although its neighbours on both sides are view-wide.
  bool enable_ilmar_vastrel = false;
  const Template* prefab_ilmar_vastrel = nullptr;
  float ilmar_vastrel_spawn_interval_min = 0.0f;
  float ilmar_vastrel_spawn_interval_max = 0.0f;
  int ilmar_vastrel_spawn_amount = 0;
  // The four kinds from here to the last block are all view-wide.
  bool enable_brumel = false;
  const Template* prefab_brumel = nullptr;
  float brumel_spawn_interval_min = 0.0f;
  float brumel_spawn_interval_max = 0.0f;
  int brumel_spawn_amount = 0;
  bool enable_wyrrin = false;
  const Template* prefab_wyrrin = nullptr;
  float wyrrin_spawn_interval_min = 0.0f;
  float wyrrin_spawn_interval_max = 0.0f;
  int wyrrin_spawn_amount = 0;
  bool enable_ustel_brumel = false;
  const Template* prefab_ustel_brumel = nullptr;
  float ustel_brumel_spawn_interval_min = 0.0f;
  float ustel_brumel_spawn_interval_max = 0.0f;
  int ustel_brumel_spawn_amount = 0;
  bool enable_merrik_wyrrin = false;
  const Template* prefab_merrik_wyrrin = nullptr;
  float merrik_wyrrin_spawn_interval_min = 0.0f;
  float merrik_wyrrin_spawn_interval_max = 0.0f;
  int merrik_wyrrin_spawn_amount = 0;

  // One block of fields per kind, in kind order, and how the kind scatters.
  struct Kind {
    // Passed to the record as its kind; it is not used to look the row up.
    SpawnStruct::EnemyType type;
    // These are member pointers, not addresses, so one constant table serves every controller;
    // OnCreate applies them with this->*.
    bool SpawnController::*enable;
    const Template* SpawnController::*prefab;
    // The shortest wait comes before the longest, and OnCreate passes them on in that order.
    float SpawnController::*interval_min;
    float SpawnController::*interval_max;
    int SpawnController::*amount;
    // The choice is made once per kind in OnCreate. In a view 18 units wide, true gives 8.5 units
    // to either side and false gives 1.5.
    bool view_wide;  // scattered over the view's width rather than 1.5 units
  };
  // Returns a reference to the one shared table, so walking it copies nothing.
  static const std::vector<Kind>& Kinds();

  // Five fields per kind, named after its keyword, in kind order.
  static void Bind(Binding<SpawnController>& b) {
    for (const Kind& k : Kinds()) {
      const std::string kind(kEnemyTypeKeywords[static_cast<std::size_t>(k.type)]);
      b.Field(("enable_" + kind).c_str(), k.enable);
      b.Field(("prefab_" + kind).c_str(), k.prefab);
      b.Field((kind + "_spawn_interval_min").c_str(), k.interval_min);
      b.Field((kind + "_spawn_interval_max").c_str(), k.interval_max);
      b.Field((kind + "_spawn_amount").c_str(), k.amount);
    }
    b.Computed("spawns", [](const SpawnController& c) { return static_cast<int>(c.spawns.size()); });
  }

 protected:
  // Takes its snapshot of the block fields here, so the bound values have to be in place before it
  // runs.
  void OnCreate() override;
  // Does nothing when no kind was enabled, as there are no records to advance.
  void Update() override;
};

}  // namespace kestrin
