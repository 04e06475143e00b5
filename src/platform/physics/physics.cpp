#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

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

Aabb TriggerArea::Bounds() const {
  const Vec2 c = Center();
  if (shape() == Shape::box) {
    const Vec2 h = static_cast<const BoxArea*>(this)->ScaledHalfSize();
    return {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y};
  }
  const float r = static_cast<const CircleArea*>(this)->ScaledRadius();
  return {c.x - r, c.y - r, c.x + r, c.y + r};
}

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
    return CircleCircle(Center(), static_cast<const CircleArea*>(this)->ScaledRadius(),
                        other.Center(), static_cast<const CircleArea&>(other).ScaledRadius());
  }
  const TriggerArea& box = a_box ? *this : other;
  const TriggerArea& circle = a_box ? other : *this;
  return BoxCircle(box.Bounds(), circle.Center(),
                   static_cast<const CircleArea&>(circle).ScaledRadius());
}

// --- Physics ------------------------------------------------------------------

Physics::Physics() {
  for (auto& row : matrix_) row.set();
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
  matrix_[a & 31][b & 31] = collide;
  matrix_[b & 31][a & 31] = collide;
}

void Physics::Deliver(TriggerArea& to, TriggerArea& other, int kind) {
  GameObject& object = to.game_object();
  // Index loop: a handler may add components to its own object.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (!c->is_active_and_enabled() && !(kind == 2 && c->enabled_ && !c->destroyed_)) continue;
    switch (kind) {
      case 0: c->OnContactBegin(other); break;
      case 1: c->OnContactStay(other); break;
      default: c->OnContactEnd(other); break;
    }
  }
}

Physics& Physics::Of(World& world) { return world.System<Physics>(); }

void TriggerArea::Registered() { Physics::Of(world()).AddArea(this); }

void Physics::RemoveFreedAreas() {
  std::erase_if(areas_, [](TriggerArea* a) { return a->destroyed_; });
}

void Physics::Step(World& /*world*/) {
  const bool sweep_y = GatherEntries();
  FindOverlaps(sweep_y);
  OrderPairs();
  DeliverContactChanges();
}

// Gathers the areas that take part: enabled, on an active object. The
// entries stay in creation order, so an entry's index orders pairs the way
// their ids do. Returns whether the centres spread wider along y than x,
// the axis the sweep then runs along.
bool Physics::GatherEntries() {
  entries_.clear();
  double sum_x = 0, sum_y = 0, sum_xx = 0, sum_yy = 0;
  for (TriggerArea* area : areas_) {
    if (area->enabled_ && !area->destroyed_ && area->game_object().active_in_hierarchy()) {
      const Aabb box = area->Bounds();
      const double cx = 0.5 * (box.min_x + box.max_x);
      const double cy = 0.5 * (box.min_y + box.max_y);
      sum_x += cx;
      sum_y += cy;
      sum_xx += cx * cx;
      sum_yy += cy * cy;
      const bool circle = area->shape() == TriggerArea::Shape::circle;
      const GameObject* object = &area->game_object();
      const int layer = object->layer() & 31;
      entries_.push_back({box, circle, {static_cast<float>(cx), static_cast<float>(cy)},
                          circle ? 0.5f * (box.max_x - box.min_x) : 0.0f, area, object,
                          area->id_, std::uint32_t{1} << layer,
                          static_cast<std::uint32_t>(matrix_[static_cast<std::size_t>(layer)].to_ulong())});
    }
  }
  const std::size_t n = entries_.size();
  const double count = static_cast<double>(n);
  return n > 1 && (sum_yy - sum_y * sum_y / count) > (sum_xx - sum_x * sum_x / count);
}

// Sort-and-sweep along the wider axis on small records, ties in creation
// order; the other axis is tested in the sweep. Fills pairs_ with the
// overlapping (lower, higher) entries.
void Physics::FindOverlaps(bool sweep_y) {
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
      const Entry& a = entries_[sa.index];
      const Entry& b = entries_[sb.index];
      if (a.object == b.object) continue;
      if ((a.mask & b.layer_bit) == 0) continue;
      // Exact test on the cached shapes (the boxes already overlap).
      if (a.circle && b.circle) {
        if (!CircleCircle(a.center, a.radius, b.center, b.radius)) continue;
      } else if (a.circle || b.circle) {
        const Entry& box = a.circle ? b : a;
        const Entry& round = a.circle ? a : b;
        if (!BoxCircle(box.box, round.center, round.radius)) continue;
      }
      pairs_.push_back(sa.index < sb.index ? std::pair{sa.index, sb.index}
                                           : std::pair{sb.index, sa.index});
    }
  }
}

// Puts the pairs in (lower, higher) creation order without a comparison
// sort: bucket by the lower side, then order each (short) bucket.
void Physics::OrderPairs() {
  const std::size_t n = entries_.size();
  bucket_start_.assign(n + 1, 0);
  for (const auto& [lo, hi] : pairs_) ++bucket_start_[lo + 1];
  for (std::size_t i = 0; i < n; ++i) bucket_start_[i + 1] += bucket_start_[i];
  partners_.resize(pairs_.size());
  bucket_fill_.assign(bucket_start_.begin(), bucket_start_.end() - 1);
  for (const auto& [lo, hi] : pairs_) partners_[bucket_fill_[lo]++] = hi;
  current_.clear();
  for (std::size_t lo = 0; lo < n; ++lo) {
    const auto first = partners_.begin() + bucket_start_[lo];
    const auto last = partners_.begin() + bucket_start_[lo + 1];
    std::sort(first, last);
    for (auto it = first; it != last; ++it) {
      const Entry& a = entries_[lo];
      const Entry& b = entries_[*it];
      current_.push_back({a.id, b.id, a.area, b.area});
    }
  }
}

// Diffs with the last step, in pair order: begin / stay / end. Handlers may
// not free areas (destruction waits for the end of the frame), so the
// pointers stay good throughout.
void Physics::DeliverContactChanges() {
  previous_.swap(contacts_);
  contacts_ = current_;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < previous_.size() || j < current_.size()) {
    if (j >= current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
      Deliver(*previous_[i].a, *previous_[i].b, 2);
      Deliver(*previous_[i].b, *previous_[i].a, 2);
      ++i;
    } else if (i >= previous_.size() || current_[j] < previous_[i]) {
      Deliver(*current_[j].a, *current_[j].b, 0);
      Deliver(*current_[j].b, *current_[j].a, 0);
      ++j;
    } else {
      Deliver(*current_[j].a, *current_[j].b, 1);
      Deliver(*current_[j].b, *current_[j].a, 1);
      ++i;
      ++j;
    }
  }
}

void Physics::EndContactsOfDestroyed() {
  auto is_dying = [](const TriggerArea* area) { return area->destroyed_; };

  std::vector<Contact> kept;
  kept.reserve(contacts_.size());
  for (Contact& contact : contacts_) {
    const bool a_dies = is_dying(contact.a);
    const bool b_dies = is_dying(contact.b);
    if (!a_dies && !b_dies) {
      kept.push_back(contact);
      continue;
    }
    if (!a_dies) Deliver(*contact.a, *contact.b, 2);
    if (!b_dies) Deliver(*contact.b, *contact.a, 2);
  }
  contacts_.swap(kept);
}

}  // namespace kestrin
