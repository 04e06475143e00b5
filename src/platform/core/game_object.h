#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag,
// a parent, children, a transform (position and scale; nothing is ever
// rotated) and its components.
//
// Component searches over an object and its descendants go in hierarchy
// order: the object itself first, then its children depth-first, each in
// the order they were attached.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kestrin {

class Component;
class World;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  std::uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const;
  void SetActive(bool active);

  // Destroy was requested; the object is still fully present until the end
  // of the frame.
  bool destroy_requested() const { return destroy_requested_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* root();
  // Re-parents, keeping the world position. Never under itself or one of its
  // descendants, nor under an object of another world.
  void SetParent(GameObject* parent);
  GameObject* FindChild(const std::string& name) const;  // direct children

  // Transform. World position = parent's world position + parent's world
  // scale * local position.
  Vec3 position() const { return parent_ ? PositionUnderParent() : local_position_; }
  void set_position(Vec3 world_position);
  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) { local_position_ = p; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) { local_scale_ = s; }
  Vec3 lossy_scale() const { return parent_ ? ScaleUnderParent() : local_scale_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }
  // Moves on whenever a component or a child is added to or removed from
  // this object or any object below it: what a search of its tree found
  // stays right while this stays the same.
  std::uint64_t tree_version() const { return tree_version_; }

  // Visits this object and its descendants in hierarchy order.
  template <class F>
  void VisitHierarchy(F&& visit, bool include_inactive = true);

 private:
  friend class World;
  friend class Component;     // keeps skipped_hooks_
  friend class ContactHooks;  // reads skipped_hooks_ (core/internal/contact_hooks.h)
  GameObject(World* world, std::uint64_t id, std::string name);
  Vec3 PositionUnderParent() const;
  Vec3 ScaleUnderParent() const;
  // This object's tree changed: moves its tree_version and its ancestors' on.
  void TreeChanged();

  // What the frame reads of every object (activity, place, layer) comes
  // first, so that the per-frame walks and the contact step touch one cache
  // line of it.
  GameObject* parent_ = nullptr;
  World* world_;
  Vec3 local_position_;
  Vec3 local_scale_{1.0f, 1.0f, 1.0f};
  int layer_ = 0;
  bool active_self_ = true;
  bool destroy_requested_ = false;
  bool destroyed_ = false;
  bool persistent_ = false;  // survives scene loads (root objects only)
  // The contact hooks that none of the components takes (Component's
  // kNo... flags); cleared when a component is added.
  std::uint8_t skipped_hooks_ = 0;
  std::uint64_t id_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<GameObject*> children_;
  std::uint64_t tree_version_ = 0;
  std::shared_ptr<Lifetime> lifetime_ = std::make_shared<Lifetime>();
};

inline bool GameObject::active_in_hierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (!o->active_self_) return false;
  }
  return !destroyed_;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  }
  return found;
}

template <class F>
void GameObject::VisitHierarchy(F&& visit, bool include_inactive) {
  if (!include_inactive && !active_self_) return;
  visit(*this);
  for (GameObject* child : children_) child->VisitHierarchy(visit, include_inactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  if (include_inactive || active_in_hierarchy()) {
    if (T* t = GetComponent<T>()) return t;
  }
  for (GameObject* child : children_) {
    if (!include_inactive && !child->active_self_) continue;
    if (T* t = child->GetComponentInChildren<T>(include_inactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<T*> found;
  const_cast<GameObject*>(this)->VisitHierarchy(
      [&](GameObject& o) {
        if (!include_inactive && !o.active_in_hierarchy()) return;
        for (T* t : o.GetComponents<T>()) found.push_back(t);
      },
      include_inactive);
  return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o != nullptr; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace kestrin
