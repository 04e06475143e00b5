#pragma once
// The contact step: the world's trigger physics as the frame drives it
// (physics.h says what it does). Internal to the physics layer: components
// and content use physics.h; tests and benchmarks may look in here.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/world_system.h"
#include "platform/physics/physics.h"

namespace kestrin {

// The world's trigger physics: a WorldSystem, stepped after every fixed
// step's FixedUpdate hooks and told about the destruction pass.
// While a step reports, its lists are locked: a contact hook may create,
// destroy (a mark), enable, disable and move areas, which the next step sees,
// but Step, EndContactsOfDestroyed and RemoveFreedAreas refuse to run
// (KESTRIN_ASSERT).
class Physics : public WorldSystem, public LayerMatrix {
 public:
  // The world's physics (installed on first use).
  static Physics& Of(World& world);

  // One fixed step over the world's areas; reports begin/stay/end.
  void Step(World& world);
  // The world tells us about every area created and freed.
  void AddArea(TriggerArea* area) { areas_.push_back(area); }
  void RemoveFreedAreas();
  // The destruction pass, once the hooks have run: ends every contact that
  // has a destroyed side and tells the surviving side.
  void EndContactsOfDestroyed();
  std::size_t contact_count() const { return contacts_.size(); }
  std::size_t area_count() const { return areas_.size(); }

  void AfterFixedStep(World& world) override { Step(world); }
  // Both look at the dying areas only when an area is among the dying.
  void ObjectsDying(World& world) override;
  void ComponentsRemoved(World& world) override;

 private:
  // A contact names its two areas by their places in areas_ (slots),
  // which rise with the areas' ids, so the key orders pairs as their ids
  // do. Small on purpose: the step writes every contact and the diff reads
  // two steps' worth. A destroyed area's contacts are dropped by
  // EndContactsOfDestroyed before the area is freed, and freeing it moves
  // the later slots down (RemoveFreedAreas renames the kept contacts).
  struct Contact {
    // Left unset: the step makes room for an area's contacts, then writes
    // every one of them.
    Contact() {}
    Contact(std::uint64_t k, std::uint8_t a, std::uint8_t b) : key(k), a_skips(a), b_skips(b) {}
    std::uint64_t key;     // lower slot << 32 | higher slot
    std::uint8_t a_skips;  // the contact hooks that no component of a side takes
    std::uint8_t b_skips;
    bool operator<(const Contact& o) const { return key < o.key; }
  };
  static std::uint64_t Key(std::uint32_t lo_slot, std::uint32_t hi_slot) {
    return std::uint64_t{lo_slot} << 32 | hi_slot;
  }
  TriggerArea& lower(const Contact& c) const { return *areas_[c.key >> 32]; }
  TriggerArea& higher(const Contact& c) const { return *areas_[c.key & 0xffffffffu]; }
  static void Deliver(TriggerArea& to, TriggerArea& other, int kind);
  // The stages of Step, in order.
  bool GatherEntries();
  void FindContactsInGrid();
  void FindOverlapsBySweep(bool sweep_y);
  void OrderPairs();
  void AddContact(std::uint32_t lo, std::uint32_t hi);
  void DeliverContactChanges(World& world);

  std::vector<Contact> contacts_;    // sorted
  std::vector<TriggerArea*> areas_;  // creation order
  bool stepping_ = false;            // Step is running: its lists must stay as they are
  // Scratch kept between steps to avoid reallocating.
  struct Entry {  // one per area taking part, creation order
    Aabb box;
    bool circle;
    std::uint8_t skipped_hooks;  // its object's, when gathered
    Vec2 center;
    float radius;
    TriggerArea* area;
    const GameObject* object;
    std::uint32_t slot;       // in areas_
    std::uint32_t layer_bit;  // 1 << layer
    std::uint32_t mask;       // the layers this one meets
  };
  struct SweepItem {           // what the sweep reads, small so that sorting is cheap
    float lo, hi;              // extent along the sweep axis
    float other_lo, other_hi;  // and across it
    std::uint32_t index;       // into entries_
  };
  struct CellSpan {  // the grid cells an entry's box covers, ends included
    int x0, x1, y0, y1;
  };
  // The entries as listed in the cells, one array per figure, so that a
  // cell's run is tested four items at a time without reaching into the
  // entries. The box is kept as (min x, min y, -max x, -max y): it meets
  // another box exactly when each of its four figures is at most the
  // other's (max x, max y, -min x, -min y), comparisons of one direction.
  // Each array has four spare places at the end, so that a run's last four
  // can be read at once.
  struct CellLists {
    std::vector<float> low[4];
    std::vector<std::uint32_t> layer_bit;
    // Bit 0: the entry's first column is this cell's, bit 1: its first
    // row; bit 2: a circle.
    std::vector<std::uint32_t> flags;
    std::vector<std::uint32_t> index;       // into entries_
    std::vector<std::uint32_t> object_key;  // the low half of its object's id
  };
  static bool Touch(const Entry& a, const Entry& b);
  std::vector<Entry> entries_;
  Aabb all_{};                // the bounds of every entry
  float mean_extent_ = 0.0f;  // of the entries' boxes, the longer side
  bool use_grid_ = false;
  std::vector<CellSpan> spans_;
  std::vector<std::size_t> cell_start_;
  std::vector<std::size_t> cell_next_;  // each cell's next entry, as they are visited
  CellLists cell_items_;
  std::vector<std::uint32_t> cell_later_layers_;  // per item: the layers from it to its cell's end
  std::vector<std::uint32_t> passed_;             // the cell's boxes that meet the one tested
  std::vector<std::uint32_t> hits_;               // the later entries that one entry touches
  std::vector<SweepItem> sweep_;
  using Pair = std::pair<std::uint32_t, std::uint32_t>;  // (lower, higher) entry
  std::vector<Pair> pairs_;
  std::vector<Pair> ordered_;
  std::vector<std::uint32_t> bucket_start_;
  std::vector<Contact> current_;
  std::vector<Contact> previous_;
  struct Report {        // one change of the diff that reaches a component
    std::uint32_t i, j;  // previous_[i] ends, or current[j] begins or stays
    std::uint8_t kind;   // 0 begin, 1 stay, 2 end
  };
  std::vector<Report> reports_;
  std::vector<std::uint32_t> new_slots_;  // RemoveFreedAreas' renaming
};

}  // namespace kestrin
