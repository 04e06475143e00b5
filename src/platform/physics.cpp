/*
 * Finds which trigger areas overlap at each step and tells the components on both objects when a
 * contact begins, continues or ends. An area derives its world shape from its object's position
 * and scale at every query, so nothing has to be refreshed when the object moves. Step gathers the
 * areas, narrows them to overlapping pairs, and merges that sorted list with contacts_, the pairs
 * of the step before, to choose each event. EndContactsOf takes pairs out of contacts_ between
 * steps, so the next merge does not report their ends again.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace kestrin {

// --- Areas ------------------------------------------------------------------

Vec2 TriggerArea::Center() const {
  // The scale keeps its sign here, so a mirrored object mirrors its offset: position 10, offset 2
  // and scale -1.5 give 7. Rotation plays no part.
  const Vec3 p = game_object().position();
  const Vec3 s = game_object().lossy_scale();
  return {p.x + offset.x * s.x, p.y + offset.y * s.y};
}

Vec2 BoxArea::ScaledHalfSize() const {
  const Vec3 s = game_object().lossy_scale();
  // The absolute value keeps a mirrored box from turning inside out, which Bounds and the clamp in
  // BoxCircle rely on: size 2 at scale -3 gives 3.
  return {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
}

// Uneven scale leaves the shape a circle, sized by the larger axis: radius 0.5 at scale (2, -3)
// becomes 1.5.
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
  // Ends are inclusive, so boxes that share only an edge or corner overlap.
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

bool CircleCircle(Vec2 a, float ra, Vec2 b, float rb) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float r = ra + rb;
  return dx * dx + dy * dy <= r * r;
}

// Clamping the centre gives the box's nearest point, or the centre itself when it lies inside. For
// a box from (0, 0) to (2, 2) and a circle at (5, 6) with radius 5, that point is (2, 2), and 9 +
// 16 <= 25 counts as touching.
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

void TriggerArea::OnDisable() {
  // Ends are found by the next step's diff (the area no longer takes part).
}

// --- Physics ------------------------------------------------------------------

Physics::Physics() {
  for (auto& row : matrix_) row.set();
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
  // Both halves are written so a lookup gives the same answer in either order. Layer numbers wrap
  // at 32: 33 means 1.
  matrix_[a & 31][b & 31] = collide;
  matrix_[b & 31][a & 31] = collide;
}

void Physics::Deliver(TriggerArea& to, TriggerArea& other, int kind) {
  GameObject& object = to.game_object();
  // Index loop: a handler may add components to its own object.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    // An end still reaches an enabled component whose object has gone inactive; otherwise it would
    // never learn that the contact is over.
    if (!c->is_active_and_enabled() && !(kind == 2 && c->enabled_ && !c->destroyed_)) continue;
    switch (kind) {
      case 0: c->OnContactBegin(other); break;
      case 1: c->OnContactStay(other); break;
      default: c->OnContactEnd(other); break;
    }
  }
}

void Physics::Step(World& world) {
  // Gather the areas that take part: enabled, on an active object.
  entries_.clear();
  for (const auto& o : world.objects()) {
    if (!o->active_in_hierarchy()) continue;
    for (const auto& c : o->components()) {
      auto* area = dynamic_cast<TriggerArea*>(c.get());
      if (area && area->enabled()) entries_.push_back({area->Bounds(), area, area->id_});
    }
  }
  // Sort and sweep on x.
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.box.min_x < b.box.min_x; });
  current_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& a = entries_[i];
    for (std::size_t j = i + 1; j < entries_.size(); ++j) {
      const Entry& b = entries_[j];
      // Entries are sorted by min_x, so once one starts beyond a's right edge, all later ones do
      // too.
      if (b.box.min_x > a.box.max_x) break;
      if (a.box.min_y > b.box.max_y || b.box.min_y > a.box.max_y) continue;
      if (&a.area->game_object() == &b.area->game_object()) continue;
      if (!LayersCollide(a.area->game_object().layer(), b.area->game_object().layer())) continue;
      if (!a.area->Overlaps(*b.area)) continue;
      // The sweep meets a pair in either order; putting the lower id first gives it the same key
      // at each step, so ids 9 and 4 always become (4, 9).
      const bool a_first = a.id < b.id;
      const Entry& lo = a_first ? a : b;
      const Entry& hi = a_first ? b : a;
      current_.push_back({lo.id, hi.id, Ref<TriggerArea>(lo.area), Ref<TriggerArea>(hi.area)});
    }
  }
  // The merge below needs both lists in the same order.
  std::sort(current_.begin(), current_.end());

  // Diff with the last step, in pair order: begin / stay / end.
  std::vector<Contact> previous;
  previous.swap(contacts_);
  contacts_ = current_;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < previous.size() || j < current_.size()) {
    // With (1,2), (1,5) before and (1,2), (1,3) now, the merge reports a stay for (1,2), a begin
    // for (1,3), then an end for (1,5).
    const bool take_old = j >= current_.size() || (i < previous.size() && previous[i] < current_[j]);
    const bool same = i < previous.size() && j < current_.size() && !(previous[i] < current_[j]) &&
                      !(current_[j] < previous[i]);
    if (same) {
      TriggerArea* a = current_[j].a.get();
      TriggerArea* b = current_[j].b.get();
      if (a && b) Deliver(*a, *b, 1);
      if (a && b) Deliver(*b, *a, 1);
      ++i;
      ++j;
    } else if (take_old) {
      TriggerArea* a = previous[i].a.get();
      TriggerArea* b = previous[i].b.get();
      if (a && b) {
        Deliver(*a, *b, 2);
        Deliver(*b, *a, 2);
      }
      ++i;
    } else {
      TriggerArea* a = current_[j].a.get();
      TriggerArea* b = current_[j].b.get();
      if (a && b) Deliver(*a, *b, 0);
      if (a && b) Deliver(*b, *a, 0);
      ++j;
    }
  }
}

void Physics::EndContactsOf(const std::vector<TriggerArea*>& dying, World& /*world*/) {
  auto is_dying = [&](const TriggerArea* area) {
    return std::find(dying.begin(), dying.end(), area) != dying.end();
  };
  std::vector<Contact> kept;
  kept.reserve(contacts_.size());
  for (Contact& contact : contacts_) {
    TriggerArea* a = contact.a.get();
    TriggerArea* b = contact.b.get();
    // A side whose reference is already null counts as dying, and its contact is dropped with no
    // event.
    const bool a_dies = !a || is_dying(a);
    const bool b_dies = !b || is_dying(b);
    if (!a_dies && !b_dies) {
      kept.push_back(contact);
      continue;
    }
    if (a && b && !a_dies) Deliver(*a, *b, 2);
    if (a && b && !b_dies) Deliver(*b, *a, 2);
  }
  contacts_.swap(kept);
}

}  // namespace kestrin
