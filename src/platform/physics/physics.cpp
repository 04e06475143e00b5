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
  // Gather the areas that take part: enabled, on an active object.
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
      entries_.push_back({box.min_x, box.max_x, box, circle,
                          {static_cast<float>(cx), static_cast<float>(cy)},
                          circle ? 0.5f * (box.max_x - box.min_x) : 0.0f, area, area->id_});
    }
  }
  const double n = static_cast<double>(entries_.size());
  const bool sweep_y = n > 1 && (sum_yy - sum_y * sum_y / n) > (sum_xx - sum_x * sum_x / n);
  if (sweep_y) {
    for (Entry& e : entries_) {
      e.lo = e.box.min_y;
      e.hi = e.box.max_y;
    }
  }
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.lo != b.lo ? a.lo < b.lo : a.id < b.id; });
  current_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& a = entries_[i];
    for (std::size_t j = i + 1; j < entries_.size(); ++j) {
      const Entry& b = entries_[j];
      if (b.lo > a.hi) break;
      if (a.box.min_x > b.box.max_x || b.box.min_x > a.box.max_x ||
          a.box.min_y > b.box.max_y || b.box.min_y > a.box.max_y) {
        continue;
      }
      if (&a.area->game_object() == &b.area->game_object()) continue;
      if (!LayersCollide(a.area->game_object().layer(), b.area->game_object().layer())) continue;
      // Exact test on the cached shapes (the boxes already overlap).
      if (a.circle && b.circle) {
        if (!CircleCircle(a.center, a.radius, b.center, b.radius)) continue;
      } else if (a.circle || b.circle) {
        const Entry& box = a.circle ? b : a;
        const Entry& round = a.circle ? a : b;
        if (!BoxCircle(box.box, round.center, round.radius)) continue;
      }
      const bool a_first = a.id < b.id;
      const Entry& lo = a_first ? a : b;
      const Entry& hi = a_first ? b : a;
      current_.push_back({lo.id, hi.id, lo.area, hi.area});
    }
  }
  std::sort(current_.begin(), current_.end());

  // Diff with the last step, in pair order: begin / stay / end. Handlers
  // may not free areas (destruction waits for the end of the frame), so
  // the pointers stay good throughout.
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
