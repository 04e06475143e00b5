/*
 * Applies changes to an object's name, tag, active flag, parent and components and reports them to
 * its world. The setters for name, tag, activity and parent return early when nothing changes, and
 * store the new value before telling the world. Only local position and scale are stored, so world
 * values are worked out by climbing the parents on each read.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/contract.h"
#include "platform/core/world.h"

namespace kestrin {

GameObject::GameObject(World* world, std::uint64_t id, std::string name)
    : world_(world), id_(id), name_(std::move(name)) {}

// Whoever still shares the Lifetime can read it after the object is gone and see that it is dead.
GameObject::~GameObject() { lifetime_->alive = false; }

void GameObject::set_name(std::string name) {
  if (name == name_) return;
  // The world gets the old name as an argument because the object already carries the new one.
  std::string old = std::exchange(name_, std::move(name));
  world_->Renamed(this, old);
}

void GameObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::exchange(tag_, std::move(tag));
  world_->Retagged(this, old);
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  world_->MayStart();
  if (!world_->constructing()) world_->RefreshActivation(*this);
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_) return;
  KESTRIN_ASSERT(!parent || parent->world_ == world_, "SetParent under an object of another world");
  for (const GameObject* up = parent; up; up = up->parent_) {
    KESTRIN_ASSERT(up != this, "SetParent under the object itself or one of its descendants");
  }
  // Read while the old parent is still linked, since position() goes through parent_; set_position
  // below turns it into a local position under the new one.
  const Vec3 world_position = position();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->TreeChanged();
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->TreeChanged();
  }
  world_->PassChanged(this);
  world_->MayStart();
  set_position(world_position);
  if (!world_->constructing()) world_->RefreshActivation(*this);
}

GameObject* GameObject::FindChild(const std::string& name) const {
  for (GameObject* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

Vec3 GameObject::PositionUnderParent() const {
  const Vec3 p = parent_->position();
  const Vec3 s = parent_->lossy_scale();
  return {p.x + s.x * local_position_.x, p.y + s.y * local_position_.y, p.z + s.z * local_position_.z};
}

void GameObject::set_position(Vec3 world_position) {
  if (!parent_) {
    local_position_ = world_position;
    return;
  }
  const Vec3 p = parent_->position();
  const Vec3 s = parent_->lossy_scale();
  // An axis the parent scales to zero cannot be inverted, so its local value becomes 0. Otherwise,
  // with the parent at x 10 and scale 2, world x 16 gives local 3.
  auto inverse = [](float v, float scale) { return scale != 0.0f ? v / scale : 0.0f; };
  local_position_ = {inverse(world_position.x - p.x, s.x), inverse(world_position.y - p.y, s.y),
                     inverse(world_position.z - p.z, s.z)};
}

Vec3 GameObject::ScaleUnderParent() const {
  const Vec3 s = parent_->lossy_scale();
  return {s.x * local_scale_.x, s.y * local_scale_.y, s.z * local_scale_.z};
}

void GameObject::TreeChanged() {
  // Ancestors move on too, because a search started from them also covers this object.
  for (GameObject* o = this; o != nullptr; o = o->parent_) ++o->tree_version_;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  TreeChanged();
  // The new component may take a hook that the earlier ones all skipped.
  skipped_hooks_ = 0;
  world_->RegisterComponent(c);
  if (!world_->constructing()) world_->CreateThenRefresh({c});
  return c;
}

}  // namespace kestrin
