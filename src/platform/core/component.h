#pragma once
// Component: a behaviour attached to a GameObject. The World calls its hooks;
// a component overrides only the ones it needs.
//
// Lifecycle of one component, exactly:
//  - OnCreate     once, when its object is first active in the hierarchy
//                 (for an instance of a template: before Instantiate returns).
//  - OnEnable     each time it becomes enabled on an object active in the
//                 hierarchy; OnDisable each time that stops (disabling it,
//                 deactivating the object or an ancestor, or destroying it).
//  - Start        once, before its first Update, and only while enabled.
//  - Update       once per logic frame, while enabled and active.
//  - FixedUpdate  at each fixed step of 0.02 s, while enabled and active.
//  - OnContact*   when a trigger area on its object starts to touch another,
//                 at every fixed step while they touch, and when they part.
//  - OnDestroy    once, at the end of the frame in which the object or the
//                 component was destroyed, before the object's descendants.
// Every hook may create and destroy objects: creation takes effect at once,
// destruction at the end of the frame. world.h ("What a hook may call") lists
// what else a hook may do and what it may not; the engine checks the latter.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kestrin {

class GameObject;
class World;
class TriggerArea;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Both once the component is on an object: not in its constructor.
  GameObject& game_object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool is_active_and_enabled() const;
  bool started() const { return started_; }
  std::uint64_t id() const { return id_; }  // creation order across the world

  // Shorthands for the object's transform and components.
  Vec3 position() const;
  void set_position(Vec3 position);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;

  // Runs `routine` once `seconds` of game time have passed (checked at the
  // frame's timed-routine stage). Cancelled if the component is destroyed.
  void Invoke(float seconds, std::function<void()> routine);

  const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // The frequent hooks do nothing by default, and the default notes that
  // it ran: the frame loop and the physics skip a hook the component does
  // not override from then on (calling it would do nothing anyway).
  virtual void Update() { skipped_hooks_ |= kNoUpdate; }
  virtual void FixedUpdate() { skipped_hooks_ |= kNoFixedUpdate; }
  virtual void OnContactBegin(TriggerArea& /*other*/) { SkipHook(kNoContactBegin); }
  virtual void OnContactStay(TriggerArea& /*other*/) { SkipHook(kNoContactStay); }
  virtual void OnContactEnd(TriggerArea& /*other*/) { SkipHook(kNoContactEnd); }
  virtual void OnDestroy() {}

 private:
  // Not a game hook: runs once, as the world takes the component in (before
  // any other hook). Engine components that belong to a WorldSystem, such
  // as trigger areas, join it here.
  virtual void Registered() {}

  friend class World;
  friend class GameObject;
  friend class ContactHooks;  // core/internal/contact_hooks.h: the contact step's reach

  GameObject* object_ = nullptr;
  std::uint64_t id_ = 0;  // creation order across the world
  bool enabled_ = true;
  bool created_ = false;
  bool activated_ = false;  // OnEnable delivered, no OnDisable since
  bool started_ = false;
  bool destroy_requested_ = false;
  bool destroyed_ = false;
  // Hooks found not overridden (their default ran once); see Update.
  enum : std::uint8_t {
    kNoUpdate = 1,
    kNoFixedUpdate = 2,
    kNoContactBegin = 4,
    kNoContactStay = 8,
    kNoContactEnd = 16,
  };
  std::uint8_t skipped_hooks_ = 0;
  // Notes a contact hook as skipped here and, once no component of the
  // object takes it, on the object.
  void SkipHook(std::uint8_t hook);
  std::shared_ptr<Lifetime> lifetime_ = std::make_shared<Lifetime>();
};

}  // namespace kestrin

#include "platform/core/game_object.h"

namespace kestrin {

inline bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && object_->active_in_hierarchy();
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool include_inactive) const {
  return object_->GetComponentInChildren<T>(include_inactive);
}

}  // namespace kestrin
