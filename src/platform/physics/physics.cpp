#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__) && !defined(KESTRIN_PHYSICS_PORTABLE)
// The grid tests four areas at a time; KESTRIN_PHYSICS_PORTABLE builds the
// one-at-a-time form that other targets (the browser's) use.
#define KESTRIN_GRID_SSE2 1
#include <emmintrin.h>
#endif

#include "platform/core/contract.h"
#include "platform/core/internal/contact_hooks.h"
#include "platform/core/world.h"
#include "platform/physics/internal/physics_step.h"

namespace kestrin {

// --- Areas ------------------------------------------------------------------

Vec2 TriggerArea::Center() const {
  const Vec3 p = game_object().position();
  const Vec3 s = game_object().lossy_scale();
  return {p.x + offset.x * s.x, p.y + offset.y * s.y};
}

Vec2 BoxArea::ScaledHalfSize() const {
  const Vec3 s = game_object().lossy_scale();
  return {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
}

float CircleArea::ScaledRadius() const {
  const Vec3 s = game_object().lossy_scale();
  return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

namespace {

// Center, ScaledHalfSize and ScaledRadius, with the object's transform read
// once, for an area whose shape is known.
inline Aabb BoundsOf(const TriggerArea& area, bool circle) {
  const Vec3 p = area.game_object().position();
  const Vec3 s = area.game_object().lossy_scale();
  const Vec2 c{p.x + area.offset.x * s.x, p.y + area.offset.y * s.y};
  if (!circle) {
    const Vec2 size = static_cast<const BoxArea&>(area).size;
    const Vec2 h{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    return {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y};
  }
  const float r = static_cast<const CircleArea&>(area).radius * std::max(std::fabs(s.x), std::fabs(s.y));
  return {c.x - r, c.y - r, c.x + r, c.y + r};
}

}  // namespace

Aabb TriggerArea::Bounds() const { return BoundsOf(*this, shape() == Shape::circle); }

namespace {

bool BoxBox(const Aabb& a, const Aabb& b) {
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

bool CircleCircle(Vec2 a, float ra, Vec2 b, float rb) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float r = ra + rb;
  return dx * dx + dy * dy <= r * r;
}

bool BoxCircle(const Aabb& box, Vec2 c, float r) {
  const float nx = std::clamp(c.x, box.min_x, box.max_x);
  const float ny = std::clamp(c.y, box.min_y, box.max_y);
  const float dx = c.x - nx;
  const float dy = c.y - ny;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

bool TriggerArea::Overlaps(const TriggerArea& other) const {
  const bool a_box = shape() == Shape::box;
  const bool b_box = other.shape() == Shape::box;
  if (a_box && b_box) return BoxBox(Bounds(), other.Bounds());
  if (!a_box && !b_box) {
    return CircleCircle(Center(), static_cast<const CircleArea*>(this)->ScaledRadius(), other.Center(),
                        static_cast<const CircleArea&>(other).ScaledRadius());
  }
  const TriggerArea& box = a_box ? *this : other;
  const TriggerArea& circle = a_box ? other : *this;
  return BoxCircle(box.Bounds(), circle.Center(), static_cast<const CircleArea&>(circle).ScaledRadius());
}

// --- Physics ------------------------------------------------------------------

LayerMatrix::LayerMatrix() {
  for (auto& row : matrix_) row.set();
}

LayerMatrix& LayerMatrix::Of(World& world) { return Physics::Of(world); }

void LayerMatrix::SetLayerCollision(int a, int b, bool collide) {
  matrix_[a & 31][b & 31] = collide;
  matrix_[b & 31][a & 31] = collide;
}

void Physics::Deliver(TriggerArea& to, TriggerArea& other, int kind) {
  static constexpr std::uint8_t kSkip[3] = {ContactHooks::kNoBegin, ContactHooks::kNoStay,
                                            ContactHooks::kNoEnd};
  const std::uint8_t skip = kSkip[kind];
  GameObject& object = to.game_object();
  if (ContactHooks::Skipped(object) & skip) return;  // no component takes it
  // Index loop: a handler may add components to its own object.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (ContactHooks::Skipped(*c) & skip) continue;  // its hook is the empty default
    if (!c->is_active_and_enabled() && !(kind == 2 && c->enabled() && !ContactHooks::Destroyed(*c))) continue;
    switch (kind) {
      case 0:
        ContactHooks::Begin(*c, other);
        break;
      case 1:
        ContactHooks::Stay(*c, other);
        break;
      default:
        ContactHooks::End(*c, other);
        break;
    }
  }
}

Physics& Physics::Of(World& world) { return world.System<Physics>(); }

void TriggerArea::Registered() { Physics::Of(world()).AddArea(this); }

namespace {
bool AnAreaDies(const World& world) {
  for (const Component* c : world.dying_components()) {
    if (dynamic_cast<const TriggerArea*>(c)) return true;
  }
  return false;
}
}  // namespace

void Physics::ObjectsDying(World& world) {
  if (AnAreaDies(world)) EndContactsOfDestroyed();
}

void Physics::ComponentsRemoved(World& world) {
  if (AnAreaDies(world)) RemoveFreedAreas();
}

void Physics::RemoveFreedAreas() {
  KESTRIN_ASSERT(!stepping_, "Physics::RemoveFreedAreas during the contact step");
  // Each kept area's slot moves down by the freed ones before it; the kept
  // contacts are renamed in step, which keeps their order.
  constexpr std::uint32_t kFreed = 0xffffffffu;
  new_slots_.resize(areas_.size());
  std::uint32_t kept = 0;
  for (std::size_t k = 0; k < areas_.size(); ++k) {
    new_slots_[k] = ContactHooks::Destroyed(*areas_[k]) ? kFreed : kept++;
  }
  if (kept == areas_.size()) return;
  // A contact with a freed side has been ended by EndContactsOfDestroyed;
  // should one be left, it goes without a report (its area is gone).
  std::erase_if(contacts_, [&](Contact& c) {
    const std::uint32_t lo = new_slots_[c.key >> 32];
    const std::uint32_t hi = new_slots_[c.key & 0xffffffffu];
    c.key = Key(lo, hi);
    return lo == kFreed || hi == kFreed;
  });
  std::erase_if(areas_, [](TriggerArea* a) { return ContactHooks::Destroyed(*a); });
}

namespace {
constexpr std::size_t kGridFrom = 300;  // areas
}  // namespace

void Physics::Step(World& world) {
  KESTRIN_ASSERT(!stepping_, "Physics::Step from a contact hook: the step is reporting");
  stepping_ = true;
  struct Unlock {
    bool& stepping;
    ~Unlock() { stepping = false; }
  } unlock{stepping_};
  const bool sweep_y = GatherEntries();
  // A few hundred areas (today's game) sweep faster than the grid sets up.
  if (use_grid_ && entries_.size() >= kGridFrom) {
    FindContactsInGrid();
  } else {
    FindOverlapsBySweep(sweep_y);
    OrderPairs();
  }
  DeliverContactChanges(world);
}

// Gathers the areas that take part: enabled, on an active object. The
// entries stay in creation order, so an entry's index orders pairs the way
// their ids do. Returns whether the centres spread wider along y than x,
// the axis the sweep then runs along.
bool Physics::GatherEntries() {
  entries_.clear();
  double sum_x = 0, sum_y = 0, sum_xx = 0, sum_yy = 0;
  Aabb all{INFINITY, INFINITY, -INFINITY, -INFINITY};
  double extent_sum = 0;
  bool ordinary = true;  // every box finite and not inside out
  // The areas and their objects lie all over memory: those a few places
  // ahead are fetched while this one is read.
  constexpr std::size_t kAreasAhead = 8;
  constexpr std::size_t kObjectsAhead = 4;
  const std::size_t areas = areas_.size();
  for (std::size_t k = 0; k < areas; ++k) {
    if (k + kAreasAhead < areas) __builtin_prefetch(areas_[k + kAreasAhead]);
    if (k + kObjectsAhead < areas) __builtin_prefetch(&areas_[k + kObjectsAhead]->game_object());
    TriggerArea* area = areas_[k];
    if (area->enabled() && !ContactHooks::Destroyed(*area) && area->game_object().active_in_hierarchy()) {
      const bool circle = area->shape() == TriggerArea::Shape::circle;
      const Aabb box = BoundsOf(*area, circle);
      ordinary = ordinary && std::isfinite(box.min_x) && std::isfinite(box.min_y) &&
                 std::isfinite(box.max_x) && std::isfinite(box.max_y) && box.min_x <= box.max_x &&
                 box.min_y <= box.max_y;
      all = {std::min(all.min_x, box.min_x), std::min(all.min_y, box.min_y), std::max(all.max_x, box.max_x),
             std::max(all.max_y, box.max_y)};
      extent_sum += std::max(box.max_x - box.min_x, box.max_y - box.min_y);
      const double cx = 0.5 * (box.min_x + box.max_x);
      const double cy = 0.5 * (box.min_y + box.max_y);
      sum_x += cx;
      sum_y += cy;
      sum_xx += cx * cx;
      sum_yy += cy * cy;
      const GameObject* object = &area->game_object();
      const int layer = object->layer() & 31;
      entries_.push_back({box,
                          circle,
                          ContactHooks::Skipped(*object),
                          {static_cast<float>(cx), static_cast<float>(cy)},
                          circle ? 0.5f * (box.max_x - box.min_x) : 0.0f,
                          area,
                          object,
                          static_cast<std::uint32_t>(k),
                          std::uint32_t{1} << layer,
                          static_cast<std::uint32_t>(matrix_[static_cast<std::size_t>(layer)].to_ulong())});
    }
  }
  const std::size_t n = entries_.size();
  const double count = static_cast<double>(n);
  all_ = all;
  mean_extent_ = n ? static_cast<float>(extent_sum / count) : 0.0f;
  use_grid_ = ordinary && std::isfinite(mean_extent_) && std::isfinite(all.max_x - all.min_x) &&
              std::isfinite(all.max_y - all.min_y);
  return n > 1 && (sum_yy - sum_y * sum_y / count) > (sum_xx - sum_x * sum_x / count);
}

// Whether two entries whose boxes overlap touch: the exact test on the
// cached shapes.
inline bool Physics::Touch(const Entry& a, const Entry& b) {
  if (a.object == b.object) return false;
  if ((a.mask & b.layer_bit) == 0) return false;
  if (a.circle && b.circle) return CircleCircle(a.center, a.radius, b.center, b.radius);
  if (a.circle || b.circle) {
    const Entry& box = a.circle ? b : a;
    const Entry& round = a.circle ? a : b;
    return BoxCircle(box.box, round.center, round.radius);
  }
  return true;
}

namespace {

// The cell holding v along one axis: monotonic in v, so two spans that
// overlap (ends included) share at least one cell.
int CellOf(float v, float origin, float inverse_size, int cells) {
  const float f = (v - origin) * inverse_size;
  if (!(f > 0.0f)) return 0;
  if (f >= static_cast<float>(cells)) return cells - 1;
  return static_cast<int>(f);
}

constexpr std::uint32_t kCircleFlag = 4;

// A cell's listed entries as the tests read them.
struct Lists {
  const float* low[4];
  const std::uint32_t* layer_bit;
  const std::uint32_t* flags;
};

// Lists in `out` the items from..from+count (by their place after `from`,
// in order) whose box meets the one whose (max x, max y, -min x, -min y) is
// `high`, whose layer is in `mask`, and that have the `need` bits of their
// flags. Four at a time, without branches on the items: the answers of up
// to 64 are gathered as bits, and the few that pass are then read off the
// bits. `Filtered` false: every item of the run has a layer in `mask` and
// `need` is 0, so only the boxes are tested.
template <bool Filtered>
std::size_t BoxesMeeting(const Lists& l, std::size_t from, std::size_t count, const float (&high)[4],
                         std::uint32_t mask, std::uint32_t need, std::uint32_t* out) {
  std::size_t found = 0;
#if defined(KESTRIN_GRID_SSE2)
  const float* const low0 = l.low[0] + from;
  const float* const low1 = l.low[1] + from;
  const float* const low2 = l.low[2] + from;
  const float* const low3 = l.low[3] + from;
  const std::uint32_t* const layer_bits = l.layer_bit + from;
  const std::uint32_t* const flag_bits = l.flags + from;
  const __m128 h0 = _mm_set1_ps(high[0]);
  const __m128 h1 = _mm_set1_ps(high[1]);
  const __m128 h2 = _mm_set1_ps(high[2]);
  const __m128 h3 = _mm_set1_ps(high[3]);
  const __m128i layers = _mm_set1_epi32(static_cast<int>(mask));
  const __m128i needed = _mm_set1_epi32(static_cast<int>(need));
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t base = 0; base < count; base += 64) {
    const std::size_t span = std::min<std::size_t>(count - base, 64);
    std::uint64_t bits = 0;
    // Past the run's end the arrays go on (four spare places at their end):
    // those answers are dropped below.
    for (std::size_t q = 0; q < span; q += 4) {
      const std::size_t k = base + q;
      __m128 pass = _mm_and_ps(
          _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(low0 + k), h0), _mm_cmple_ps(_mm_loadu_ps(low1 + k), h1)),
          _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(low2 + k), h2), _mm_cmple_ps(_mm_loadu_ps(low3 + k), h3)));
      if constexpr (Filtered) {
        const __m128i layer =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(layer_bits + k)), layers);
        const __m128i flags =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(flag_bits + k)), needed);
        pass = _mm_and_ps(pass, _mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(layer, zero),
                                                                  _mm_cmpeq_epi32(flags, needed))));
      }
      bits |= static_cast<std::uint64_t>(_mm_movemask_ps(pass)) << q;
    }
    if (span < 64) bits &= (std::uint64_t{1} << span) - 1;
    for (; bits != 0; bits &= bits - 1) {
      out[found++] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(__builtin_ctzll(bits)));
    }
  }
#else
  for (std::size_t q = 0; q < count; ++q) {
    const std::size_t k = from + q;
    out[found] = static_cast<std::uint32_t>(q);
    found += static_cast<std::size_t>((l.low[0][k] <= high[0]) & (l.low[1][k] <= high[1]) &
                                      (l.low[2][k] <= high[2]) & (l.low[3][k] <= high[3]) &
                                      ((mask & l.layer_bit[k]) != 0) & ((l.flags[k] & need) == need));
  }
#endif
  return found;
}

#if !defined(KESTRIN_GRID_SSE2)
// The exact test of two grid items whose boxes meet, as Touch makes it on
// their entries: a circle's centre and radius are its box's middle and half
// width, worked out as the entry's are. With a circle on either side both
// round tests are made and one chosen (two boxes whose boxes meet touch),
// as the shapes of a cell's pairs follow no pattern.
bool ShapesTouch(const float (&a)[4], bool a_round, const float (&b)[4], bool b_round) {
  const float a_max_x = -a[2], a_max_y = -a[3];
  const float b_max_x = -b[2], b_max_y = -b[3];
  const Vec2 ac{0.5f * (a[0] + a_max_x), 0.5f * (a[1] + a_max_y)};
  const Vec2 bc{0.5f * (b[0] + b_max_x), 0.5f * (b[1] + b_max_y)};
  const float ar = 0.5f * (a_max_x - a[0]);
  const float br = 0.5f * (b_max_x - b[0]);
  const bool round_round = CircleCircle(ac, ar, bc, br);
  // One of each: the box is the side that is not round.
  const float(&box)[4] = a_round ? b : a;
  const Aabb box_bounds{box[0], box[1], -box[2], -box[3]};
  const bool box_round = BoxCircle(box_bounds, a_round ? ac : bc, a_round ? ar : br);
  // Two boxes that meet touch. Chosen without branches too.
  return static_cast<bool>((!a_round & !b_round) | (a_round & b_round & round_round) |
                           ((a_round ^ b_round) & box_round));
}
#endif

// The area of one visit, as the exact tests read it.
struct Visitor {
  float low[4];  // (min x, min y, -max x, -max y)
  bool round;
  std::uint32_t object_key;
  const GameObject* object;
};

// Appends to `hits` the entries (their indices) of the items at
// from + found[0..count) that touch the visitor, in that order: the exact
// test, skipping areas of the visitor's own object. Returns the new count
// of hits. `found` and `hits` have room for four more. Four at a time, the
// same arithmetic as ShapesTouch's, one side's shape chosen per lane.
template <class Entry>
std::size_t AddTouching(const Lists& l, const std::uint32_t* indices, const std::uint32_t* object_keys,
                        const Entry* entries, const Visitor& v, std::size_t from, std::uint32_t* found,
                        std::size_t count, std::uint32_t* hits, std::size_t touching) {
#if defined(KESTRIN_GRID_SSE2)
  if (count == 0) return touching;
  // The last group of four reads the first found item again where it
  // runs short, and drops it.
  for (std::size_t h = count; h < count + 3; ++h) found[h] = found[0];
  const float a_max_x = -v.low[2], a_max_y = -v.low[3];
  const __m128 a_cx = _mm_set1_ps(0.5f * (v.low[0] + a_max_x));
  const __m128 a_cy = _mm_set1_ps(0.5f * (v.low[1] + a_max_y));
  const __m128 a_r = _mm_set1_ps(0.5f * (a_max_x - v.low[0]));
  const __m128 a_min_x = _mm_set1_ps(v.low[0]);
  const __m128 a_min_y = _mm_set1_ps(v.low[1]);
  const __m128 a_hi_x = _mm_set1_ps(a_max_x);
  const __m128 a_hi_y = _mm_set1_ps(a_max_y);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128i circle = _mm_set1_epi32(static_cast<int>(kCircleFlag));
  const __m128i self_key = _mm_set1_epi32(static_cast<int>(v.object_key));
  for (std::size_t h = 0; h < count; h += 4) {
    const std::size_t k0 = from + found[h], k1 = from + found[h + 1];
    const std::size_t k2 = from + found[h + 2], k3 = from + found[h + 3];
    const __m128 b0 = _mm_setr_ps(l.low[0][k0], l.low[0][k1], l.low[0][k2], l.low[0][k3]);
    const __m128 b1 = _mm_setr_ps(l.low[1][k0], l.low[1][k1], l.low[1][k2], l.low[1][k3]);
    const __m128 b_max_x =
        _mm_xor_ps(_mm_setr_ps(l.low[2][k0], l.low[2][k1], l.low[2][k2], l.low[2][k3]), sign);
    const __m128 b_max_y =
        _mm_xor_ps(_mm_setr_ps(l.low[3][k0], l.low[3][k1], l.low[3][k2], l.low[3][k3]), sign);
    const __m128i b_flags = _mm_setr_epi32(static_cast<int>(l.flags[k0]), static_cast<int>(l.flags[k1]),
                                           static_cast<int>(l.flags[k2]), static_cast<int>(l.flags[k3]));
    const __m128 b_round = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(b_flags, circle), circle));
    const __m128 b_cx = _mm_mul_ps(half, _mm_add_ps(b0, b_max_x));
    const __m128 b_cy = _mm_mul_ps(half, _mm_add_ps(b1, b_max_y));
    const __m128 b_r = _mm_mul_ps(half, _mm_sub_ps(b_max_x, b0));
    __m128 touch;
    if (v.round) {
      // Round and round: the centres no further apart than the radii.
      const __m128 dx = _mm_sub_ps(a_cx, b_cx);
      const __m128 dy = _mm_sub_ps(a_cy, b_cy);
      const __m128 r = _mm_add_ps(a_r, b_r);
      const __m128 rr = _mm_cmple_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(r, r));
      // Their box and our circle: the box's nearest point to our centre.
      const __m128 nx = _mm_min_ps(_mm_max_ps(a_cx, b0), b_max_x);
      const __m128 ny = _mm_min_ps(_mm_max_ps(a_cy, b1), b_max_y);
      const __m128 ex = _mm_sub_ps(a_cx, nx);
      const __m128 ey = _mm_sub_ps(a_cy, ny);
      const __m128 br =
          _mm_cmple_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)), _mm_mul_ps(a_r, a_r));
      touch = _mm_or_ps(_mm_and_ps(b_round, rr), _mm_andnot_ps(b_round, br));
    } else {
      // Our box and their circle; two boxes whose boxes meet touch.
      const __m128 nx = _mm_min_ps(_mm_max_ps(b_cx, a_min_x), a_hi_x);
      const __m128 ny = _mm_min_ps(_mm_max_ps(b_cy, a_min_y), a_hi_y);
      const __m128 ex = _mm_sub_ps(b_cx, nx);
      const __m128 ey = _mm_sub_ps(b_cy, ny);
      const __m128 br =
          _mm_cmple_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)), _mm_mul_ps(b_r, b_r));
      touch = _mm_or_ps(_mm_andnot_ps(b_round, _mm_castsi128_ps(_mm_set1_epi32(-1))), br);
    }
    const std::size_t left = count - h;
    const int valid = left >= 4 ? 15 : (1 << left) - 1;
    int bits = _mm_movemask_ps(touch) & valid;
    const __m128i keys = _mm_setr_epi32(static_cast<int>(object_keys[k0]), static_cast<int>(object_keys[k1]),
                                        static_cast<int>(object_keys[k2]), static_cast<int>(object_keys[k3]));
    const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(keys, self_key))) & bits;
    const std::size_t k[4] = {k0, k1, k2, k3};
    if (same) {
      // Areas of one object never pair; the key only narrows it down.
      for (int j = 0; j < 4; ++j) {
        if ((same >> j & 1) && entries[indices[k[j]]].object == v.object) bits &= ~(1 << j);
      }
    }
    for (int j = 0; j < 4; ++j) {
      hits[touching] = indices[k[j]];
      touching += static_cast<std::size_t>(bits >> j & 1);
    }
  }
  return touching;
#else
  for (std::size_t h = 0; h < count; ++h) {
    const std::size_t k = from + found[h];
    if (object_keys[k] == v.object_key && entries[indices[k]].object == v.object) continue;
    const float other[4] = {l.low[0][k], l.low[1][k], l.low[2][k], l.low[3][k]};
    hits[touching] = indices[k];
    touching += ShapesTouch(v.low, v.round, other, (l.flags[k] & kCircleFlag) != 0) ? 1 : 0;
  }
  return touching;
#endif
}

// Insertion sort: an area's pairs, from the few cells it covers, are few.
void SortSmall(std::uint32_t* v, std::size_t n) {
  if (n > 32) {
    std::sort(v, v + n);
    return;
  }
  for (std::size_t i = 1; i < n; ++i) {
    const std::uint32_t x = v[i];
    std::size_t j = i;
    for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
    v[j] = x;
  }
}

}  // namespace

// A uniform grid over the areas' bounds, with cells a few times the size of
// an area (and never more cells than four per area). Each area is listed in
// every cell its box covers, in creation order. The areas are then visited
// in creation order, and each is tested against the later areas of its
// cells; a pair is taken only in the first cell the two share (the one at
// the larger of their first columns and rows), so every pair is found once,
// and an area's pairs, put in order, follow its predecessors': the contacts
// come out in pair order with no sort of the whole list. The cost grows
// with the areas and their pairs.
void Physics::FindContactsInGrid() {
  const std::size_t n = entries_.size();
  current_.clear();
  if (n < 2) return;
  const float width = all_.max_x - all_.min_x;
  const float height = all_.max_y - all_.min_y;
  // Four times the mean area: most areas lie in one or two cells, and a
  // cell holds a few tens of them, tested four at a time (smaller cells
  // cost more in visits and in putting hits from several cells in order
  // than they save in tests).
  float size = 4.0f * mean_extent_;
  if (!(size > 0.0f)) size = 1.0f;  // every area a point, all in one place
  const double max_cells = 4.0 * static_cast<double>(n) + 16.0;
  int columns = 1;
  int rows = 1;
  for (;;) {
    const double c = std::floor(static_cast<double>(width) / size) + 1.0;
    const double r = std::floor(static_cast<double>(height) / size) + 1.0;
    if (c * r <= max_cells) {
      columns = static_cast<int>(c);
      rows = static_cast<int>(r);
      break;
    }
    size *= 1.5f;
  }
  const float inverse = 1.0f / size;
  const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  const auto cell = [columns](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x);
  };

  // Count the cells' areas, then list them.
  spans_.resize(n);
  cell_start_.assign(cells + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const Aabb& b = entries_[i].box;
    CellSpan& s = spans_[i];
    s.x0 = CellOf(b.min_x, all_.min_x, inverse, columns);
    s.x1 = CellOf(b.max_x, all_.min_x, inverse, columns);
    s.y0 = CellOf(b.min_y, all_.min_y, inverse, rows);
    s.y1 = CellOf(b.max_y, all_.min_y, inverse, rows);
    for (int y = s.y0; y <= s.y1; ++y) {
      for (int x = s.x0; x <= s.x1; ++x) ++cell_start_[cell(x, y) + 1];
    }
  }
  std::size_t fullest = 0;
  for (std::size_t c = 0; c < cells; ++c) {
    fullest = std::max(fullest, cell_start_[c + 1]);
    cell_start_[c + 1] += cell_start_[c];
  }
  const std::size_t listed = cell_start_[cells];
  CellLists& lists = cell_items_;
  for (auto& figure : lists.low) figure.resize(listed + 4);
  lists.layer_bit.resize(listed + 4);
  lists.flags.resize(listed + 4);
  lists.index.resize(listed + 4);
  lists.object_key.resize(listed + 4);
  passed_.resize(fullest + 4);
  cell_next_.assign(cell_start_.begin(), cell_start_.end() - 1);
  float* low[4] = {lists.low[0].data(), lists.low[1].data(), lists.low[2].data(), lists.low[3].data()};
  std::uint32_t* layer_bits = lists.layer_bit.data();
  std::uint32_t* flags = lists.flags.data();
  std::uint32_t* indices = lists.index.data();
  std::uint32_t* object_keys = lists.object_key.data();
  for (std::size_t i = 0; i < n; ++i) {
    const CellSpan& s = spans_[i];
    const Entry& e = entries_[i];
    const std::uint32_t shape = e.circle ? kCircleFlag : 0u;
    const std::uint32_t object_key = static_cast<std::uint32_t>(e.object->id());
    for (int y = s.y0; y <= s.y1; ++y) {
      for (int x = s.x0; x <= s.x1; ++x) {
        const std::size_t k = cell_next_[cell(x, y)]++;
        low[0][k] = e.box.min_x;
        low[1][k] = e.box.min_y;
        low[2][k] = -e.box.max_x;
        low[3][k] = -e.box.max_y;
        layer_bits[k] = e.layer_bit;
        flags[k] = shape | (x == s.x0 ? 1u : 0u) | (y == s.y0 ? 2u : 0u);
        indices[k] = static_cast<std::uint32_t>(i);
        object_keys[k] = object_key;
      }
    }
  }

  // Each item notes the layers of itself and the items after it in its
  // cell: an area none of whose layers are among its cell's later ones has
  // nothing to test there. Crowds that never meet (air and ground targets
  // over one spot) then cost their listing, not their pairs.
  cell_later_layers_.resize(listed);
  std::uint32_t* later_layers = cell_later_layers_.data();
  for (std::size_t c = 0; c < cells; ++c) {
    std::uint32_t layers = 0;
    for (std::size_t k = cell_start_[c + 1]; k-- > cell_start_[c];) {
      layers |= layer_bits[k];
      later_layers[k] = layers;
    }
  }

  // Visiting the areas in the order they were listed, an area's slot in
  // each of its cells is that cell's next one; the areas after it there
  // are the later ones.
  cell_next_.assign(cell_start_.begin(), cell_start_.end() - 1);
  const Entry* entries = entries_.data();
  std::uint32_t* passed = passed_.data();
  const Lists view{{low[0], low[1], low[2], low[3]}, layer_bits, flags};
  hits_.resize(n + 4);  // an area touches fewer than all of them
  std::uint32_t* hits = hits_.data();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& ea = entries[i];
    const CellSpan& s = spans_[i];
    const float high[4] = {ea.box.max_x, ea.box.max_y, -ea.box.min_x, -ea.box.min_y};
    const std::uint32_t mask = ea.mask;
    const Visitor self{{ea.box.min_x, ea.box.min_y, -ea.box.max_x, -ea.box.max_y},
                       ea.circle,
                       static_cast<std::uint32_t>(ea.object->id()),
                       ea.object};
    std::size_t touching = 0;
    bool merged = false;  // hits from more than one cell, to be put in order
    for (int y = s.y0; y <= s.y1; ++y) {
      for (int x = s.x0; x <= s.x1; ++x) {
        const std::size_t c = cell(x, y);
        const std::size_t from = ++cell_next_[c];
        const std::size_t last = cell_start_[c + 1];
        if (from >= last || (mask & later_layers[from]) == 0) continue;
        // The pair belongs to this cell when it is the first column (and
        // row) of one side: ours, or else the other's.
        const std::uint32_t need = (x != s.x0 ? 1u : 0u) | (y != s.y0 ? 2u : 0u);
        const std::size_t found = need == 0 && (later_layers[from] & ~mask) == 0
                                      ? BoxesMeeting<false>(view, from, last - from, high, mask, need, passed)
                                      : BoxesMeeting<true>(view, from, last - from, high, mask, need, passed);
        const std::size_t before = touching;
        touching =
            AddTouching(view, indices, object_keys, entries, self, from, passed, found, hits, touching);
        merged = merged || (before > 0 && touching > before);
      }
    }
    if (touching == 0) continue;
    if (merged) SortSmall(hits, touching);
    const std::size_t at = current_.size();
    current_.resize(at + touching);
    Contact* out = current_.data() + at;
    const std::uint64_t a_key = Key(ea.slot, 0);
    for (std::size_t h = 0; h < touching; ++h) {
      const Entry& eb = entries[hits[h]];
      out[h] = {a_key | eb.slot, ea.skipped_hooks, eb.skipped_hooks};
    }
  }
}

// Sort-and-sweep along the wider axis on small records, ties in creation
// order; the other axis is tested in the sweep. Fills pairs_ with the
// overlapping (lower, higher) entries. Used for a few hundred areas, and
// when some area's box is not finite or inside out (the grid has no place
// for it).
void Physics::FindOverlapsBySweep(bool sweep_y) {
  const std::size_t n = entries_.size();
  sweep_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const Aabb& b = entries_[i].box;
    sweep_.push_back(sweep_y ? SweepItem{b.min_y, b.max_y, b.min_x, b.max_x, static_cast<std::uint32_t>(i)}
                             : SweepItem{b.min_x, b.max_x, b.min_y, b.max_y, static_cast<std::uint32_t>(i)});
  }
  std::sort(sweep_.begin(), sweep_.end(), [](const SweepItem& a, const SweepItem& b) {
    return a.lo != b.lo ? a.lo < b.lo : a.index < b.index;
  });
  pairs_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const SweepItem& sa = sweep_[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      const SweepItem& sb = sweep_[j];
      if (sb.lo > sa.hi) break;
      if (sa.other_lo > sb.other_hi || sb.other_lo > sa.other_hi) continue;
      if (!Touch(entries_[sa.index], entries_[sb.index])) continue;
      pairs_.push_back(sa.index < sb.index ? std::pair{sa.index, sb.index} : std::pair{sb.index, sa.index});
    }
  }
}

// Puts the pairs in (lower, higher) creation order without a comparison
// sort: a counting pass by the higher side, then a stable one by the lower.
void Physics::OrderPairs() {
  const std::size_t n = entries_.size();
  auto by = [&](auto side, const std::vector<Pair>& from, std::vector<Pair>& to) {
    bucket_start_.assign(n + 1, 0);
    for (const Pair& p : from) ++bucket_start_[side(p) + 1];
    for (std::size_t i = 0; i < n; ++i) bucket_start_[i + 1] += bucket_start_[i];
    to.resize(from.size());
    for (const Pair& p : from) to[bucket_start_[side(p)]++] = p;
  };
  by([](const Pair& p) { return p.second; }, pairs_, ordered_);
  by([](const Pair& p) { return p.first; }, ordered_, pairs_);
  current_.clear();
  for (const auto& [lo, hi] : pairs_) AddContact(lo, hi);
}

inline void Physics::AddContact(std::uint32_t lo, std::uint32_t hi) {
  const Entry& a = entries_[lo];
  const Entry& b = entries_[hi];
  current_.push_back({Key(a.slot, b.slot), a.skipped_hooks, b.skipped_hooks});
}

// Diffs with the last step, in pair order: begin / stay / end. Handlers may
// not free areas (destruction waits for the end of the frame), so the
// pointers stay good throughout. A side whose object takes no hook of the
// kind is passed over, as long as nothing has been created since the pairs
// were gathered (a new component may take it).
void Physics::DeliverContactChanges(World& world) {
  previous_.swap(contacts_);
  contacts_.swap(current_);
  const std::vector<Contact>& current = contacts_;
  const std::uint64_t gathered = world.next_id();
  auto send = [&](const Contact& c, int kind) {
    static constexpr std::uint8_t kSkip[2] = {ContactHooks::kNoBegin, ContactHooks::kNoStay};
    // Asked again for the second side: the first side's handlers may create.
    if (!((c.a_skips & kSkip[kind]) && world.next_id() == gathered)) Deliver(lower(c), higher(c), kind);
    if (!((c.b_skips & kSkip[kind]) && world.next_id() == gathered)) Deliver(higher(c), lower(c), kind);
  };
  // The diff, from previous_[i] and current[j] on, reporting everything.
  auto diff_from = [&](std::size_t i, std::size_t j) {
    while (i < previous_.size() || j < current.size()) {
      if (j >= current.size() || (i < previous_.size() && previous_[i] < current[j])) {
        Deliver(lower(previous_[i]), higher(previous_[i]), 2);
        Deliver(higher(previous_[i]), lower(previous_[i]), 2);
        ++i;
      } else if (i >= previous_.size() || current[j] < previous_[i]) {
        send(current[j], 0);
        ++j;
      } else {
        send(current[j], 1);
        ++i;
        ++j;
      }
    }
  };

  // First the diff alone, noting the reports that reach a component (ends,
  // and begins and stays that a side takes); then the reports, with the
  // areas and objects of those a few places ahead fetched while the
  // handlers run, as they lie all over memory. Should a handler create
  // something, the passed-over stays may have a taker from then on: the
  // diff then goes on reporting everything.
  static constexpr std::uint8_t kSkips[2] = {ContactHooks::kNoBegin, ContactHooks::kNoStay};
  reports_.clear();
  {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < previous_.size() || j < current.size()) {
      const auto at = [&](std::uint8_t kind) {
        reports_.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), kind});
      };
      if (j >= current.size() || (i < previous_.size() && previous_[i] < current[j])) {
        at(2);
        ++i;
      } else {
        const bool begins = i >= previous_.size() || current[j] < previous_[i];
        const std::uint8_t skip = kSkips[begins ? 0 : 1];
        if (!(current[j].a_skips & skip) || !(current[j].b_skips & skip)) at(begins ? 0 : 1);
        i += begins ? 0 : 1;
        ++j;
      }
    }
  }
  auto sides = [&](const Report& r) -> const Contact& { return r.kind == 2 ? previous_[r.i] : current[r.j]; };
  constexpr std::size_t kAreasAhead = 8;
  constexpr std::size_t kObjectsAhead = 4;
  const std::size_t count = reports_.size();
  for (std::size_t k = 0; k < count; ++k) {
    if (k + kAreasAhead < count) {
      const Contact& c = sides(reports_[k + kAreasAhead]);
      __builtin_prefetch(&lower(c));
      __builtin_prefetch(&higher(c));
    }
    if (k + kObjectsAhead < count) {
      const Contact& c = sides(reports_[k + kObjectsAhead]);
      __builtin_prefetch(&lower(c).game_object());
      __builtin_prefetch(&higher(c).game_object());
    }
    const Report& r = reports_[k];
    const Contact& c = sides(r);
    if (r.kind == 2) {
      Deliver(lower(c), higher(c), 2);
      Deliver(higher(c), lower(c), 2);
    } else {
      send(c, r.kind);
    }
    if (world.next_id() != gathered) {
      diff_from(r.i + (r.kind == 0 ? 0 : 1), r.j + (r.kind == 2 ? 0 : 1));
      return;
    }
  }
}

void Physics::EndContactsOfDestroyed() {
  KESTRIN_ASSERT(!stepping_, "Physics::EndContactsOfDestroyed during the contact step");
  auto is_dying = [](const TriggerArea* area) { return ContactHooks::Destroyed(*area); };

  std::vector<Contact> kept;
  kept.reserve(contacts_.size());
  for (Contact& contact : contacts_) {
    TriggerArea& a = lower(contact);
    TriggerArea& b = higher(contact);
    const bool a_dies = is_dying(&a);
    const bool b_dies = is_dying(&b);
    if (!a_dies && !b_dies) {
      kept.push_back(contact);
      continue;
    }
    if (!a_dies) Deliver(a, b, 2);
    if (!b_dies) Deliver(b, a, 2);
  }
  contacts_.swap(kept);
}

}  // namespace kestrin
