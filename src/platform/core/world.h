#pragma once
// World: the live scene. Owns every object, runs the frame loop, answers the
// searches, and carries the services (time, input, random, key-value store,
// screen, scene loading) that components reach through world().
//
// Objects and components are kept in creation order; searches and hook
// dispatch walk that order, so "the first match" is the oldest active one.
// Structural changes are deferred: creation takes effect at once, but an
// object created during a stage first runs in the next frame's stages;
// destruction is a mark carried out at the end of the frame.
//
// What a hook may call. The hooks are a component's (component.h: OnCreate,
// OnEnable, OnDisable, Start, Update, FixedUpdate, OnContactBegin / Stay /
// End, OnDestroy), timed routines (Component::Invoke) and posted work
// (Post). They run inside Frame, inside FinishConstruction (a new tree's
// creation and activation), inside the calls that change activation
// (SetActive, set_enabled, SetParent, AddComponent), and inside a scene
// load. Any hook may:
//  - create objects, add components and instantiate templates: at once, the
//    new components' hooks following their lifecycle; in the destruction
//    pass, what ends up on or under a dying object dies with it;
//  - destroy objects and components: a mark; they stay in place and
//    searchable until the destruction pass at the end of the frame;
//  - enable, disable, activate, deactivate, re-parent, move, rename and
//    retag; an area changed in a contact hook is seen at the next fixed step;
//  - search, use the services (input, random, store, time, time scale),
//    Invoke, request a scene load (LoadScene: at the end of the frame), Quit.
// No hook may:
//  - run a frame (Frame);                                          checked
//  - load a scene at once (LoadSceneNow): refused with a log line, as the
//    stages and the destruction pass are walking the lists it would free;
//  - step the trigger physics or run its destruction-pass calls, so the
//    contact step's lists stay as they are while it reports;      checked
//  - parent an object under itself or one of its descendants, or join
//    objects of two worlds (parent, Destroy);                      checked
//  - keep a raw GameObject* or Component* past the frame in which its target
//    was destroyed: keep a Ref, which reads empty then; reading through an
//    empty Ref is an error,                                checked on the read;
//  - touch objects from another thread: only Post is safe there (the thread
//    sanitizer build watches for it).
// The checks are KESTRIN_ASSERTs (core/contract.h): a broken rule stops the
// program with the rule's text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/creation_index.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/key_value_store.h"
#include "platform/core/random.h"
#include "platform/core/world_system.h"

namespace kestrin {

// Builds scenes for the world; the content layer implements it.
class Content;

class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual int SceneCount() const = 0;
  virtual int SceneIndex(const std::string& name) const = 0;  // -1 when unknown
  virtual std::string SceneName(int index) const = 0;
  virtual void BuildScene(World& world, int index) = 0;
};

// Hands work to a world's frame loop from any thread. Copies may be kept
// on other threads and outlive the world: work posted after the world is
// gone is dropped.
class Poster {
 public:
  struct Box {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
  };
  Poster() = default;
  explicit Poster(std::weak_ptr<Box> box) : box_(std::move(box)) {}
  // False when the world is gone (the work is dropped).
  bool operator()(std::function<void()> work) const;

 private:
  std::weak_ptr<Box> box_;
};

// The world's objects in creation order (their ids rise). A destroyed
// object leaves a hole, found by its id; the holes are squeezed out once
// they are as many as the live entries, so removal costs follow the dying,
// not the living. Walks skip the holes.
class ObjectList {
 public:
  struct Entry {
    std::uint64_t id;
    std::unique_ptr<GameObject> object;  // null: a hole
  };
  class const_iterator {
   public:
    using value_type = std::unique_ptr<GameObject>;
    using reference = const std::unique_ptr<GameObject>&;
    using difference_type = std::ptrdiff_t;
    const_iterator(const Entry* at, const Entry* end) : at_(at), end_(end) { Skip(); }
    reference operator*() const { return at_->object; }
    const std::unique_ptr<GameObject>* operator->() const { return &at_->object; }
    const_iterator& operator++() {
      ++at_;
      Skip();
      return *this;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }
    bool operator!=(const const_iterator& o) const { return at_ != o.at_; }

   private:
    void Skip() {
      while (at_ != end_ && !at_->object) ++at_;
    }
    const Entry* at_;
    const Entry* end_;
  };
  const_iterator begin() const { return {entries_.data(), entries_.data() + entries_.size()}; }
  const_iterator end() const {
    return {entries_.data() + entries_.size(), entries_.data() + entries_.size()};
  }
  std::size_t size() const { return entries_.size() - holes_; }
  bool empty() const { return size() == 0; }

 private:
  friend class World;
  void Add(std::unique_ptr<GameObject> object, std::uint64_t id) {
    entries_.push_back({id, std::move(object)});
  }
  // Frees the object with this id, leaving a hole.
  void Free(std::uint64_t id);
  void Compact();
  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
};

// A stage's list of components in creation order (their ids rise), with
// holes where the destroyed were, as in ObjectList. The stages walk it by
// index: a component added during a walk joins at the end.
class ComponentSlots {
 public:
  std::size_t slots() const { return entries_.size(); }
  Component* at(std::size_t i) const { return entries_[i].component; }  // null: a hole
  std::uint64_t id_at(std::size_t i) const { return entries_[i].id; }
  // Where the entry with this id is, or would go.
  std::size_t IndexOf(std::uint64_t id) const;
  // Adds in creation order: an append for the newest, else in its place.
  void Insert(Component* c, std::uint64_t id);
  // Leaves a hole where the component with this id is, if it is listed.
  void Remove(std::uint64_t id);
  // Drops the holes and every component for which drop(c) holds.
  template <class F>
  void EraseIf(F drop) {
    std::erase_if(entries_, [&](const Entry& e) { return !e.component || drop(e.component); });
    holes_ = 0;
  }
  void Compact() {
    if (holes_ > 0 && holes_ * 2 >= entries_.size()) EraseIf([](Component*) { return false; });
  }

 private:
  struct Entry {
    std::uint64_t id;
    Component* component;
  };
  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
};

class World {
 public:
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kDefaultFrameTime = 1.0f / 60.0f;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Objects -------------------------------------------------------------
  // A new, empty, active object. Under `parent` when given (local position 0).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys the object (and its descendants) at the end of this frame, or
  // once `delay` seconds of game time have passed.
  void Destroy(GameObject* object, float delay = 0.0f);
  void Destroy(Component* component);
  // Keeps a root object (and its descendants) alive across scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // While objects are being assembled (a template instance, a scene), their
  // components are added without hooks; Finish runs creation top-down and
  // then activation for the whole tree, as if it had appeared at once.
  void BeginConstruction();
  void FinishConstruction(const std::vector<GameObject*>& roots);
  bool constructing() const { return construction_depth_ > 0; }

  // --- Searches (active objects, creation order) ---------------------------
  // Each walks a list kept up to date as objects and components come and go
  // (objects by name, objects by tag, components by the class asked for),
  // so its cost is the number of candidates, not of objects alive.
  GameObject* Find(const std::string& name) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  const ObjectList& objects() const { return objects_; }
  std::vector<GameObject*> RootObjects() const;
  // Every component of class T (or derived from it) still in the world,
  // active or not, in creation order of their objects, then of the
  // components on each object. The first call for a class builds its list.
  template <class T>
  const CreationIndex<Component>& ComponentsOfType() const;
  // Every object with this tag still in the world, active or not, in
  // creation order.
  const CreationIndex<GameObject>& ObjectsWithTag(const std::string& tag) const;
  // Moves the id counter on by `count`, so that tests can reach ids that
  // need more than 32 bits without creating billions of objects.
  void SkipIds(std::uint64_t count) { next_id_ += count; }
  // The id the next object or component will get: it moves on whenever
  // either is created.
  std::uint64_t next_id() const { return next_id_; }

  // --- The frame -----------------------------------------------------------
  // Runs one logic frame of `frame_time` real seconds. The caller has fed the
  // frame's input events into input() beforehand.
  void Frame(float frame_time = kDefaultFrameTime);
  // After the player's events are in: the installed input drivers
  // (WorldSystem::FeedInput) add theirs, marked as driven.
  void FeedDrivenInput();
  std::uint64_t frame_count() const { return frame_count_; }

  // --- Time ----------------------------------------------------------------
  float delta_time() const { return delta_time_; }  // this frame, scaled
  float unscaled_delta_time() const { return unscaled_delta_time_; }
  float fixed_delta_time() const { return kFixedStep; }
  double time() const { return time_; }  // game time since the world began
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }
  std::uint64_t fixed_step_count() const { return fixed_steps_; }

  // --- Scenes --------------------------------------------------------------
  void set_scene_provider(SceneProvider* provider) { scenes_ = provider; }
  SceneProvider* scene_provider() const { return scenes_; }
  // Takes effect at the end of the frame.
  void LoadScene(int build_index);
  void LoadScene(const std::string& name);
  // Builds a scene now (first scene of a run, tests). Refused, with a log
  // line, while a frame runs: use LoadScene there.
  void LoadSceneNow(int build_index);
  int scene_index() const { return scene_index_; }
  const std::string& scene_name() const { return scene_name_; }

  // --- Services ------------------------------------------------------------
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  RandomSource& random() { return *random_; }
  void set_random(std::unique_ptr<RandomSource> random) { random_ = std::move(random); }
  KeyValueStore& store() { return *store_; }
  void set_store(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }
  // The loaded content, for components that create instances of templates.
  const Content* content() const { return content_; }
  void set_content(const Content* content) { content_ = content; }

  int screen_width() const { return screen_width_; }
  int screen_height() const { return screen_height_; }
  bool fullscreen() const { return fullscreen_; }
  void SetResolution(int width, int height, bool fullscreen);

  void Quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // The engine systems that the frame loop drives (physics, UI events): the
  // one of type T, installed on first use. See world_system.h.
  template <class T>
  T& System();

  // Work handed over from another thread (an advertising SDK's callbacks):
  // queued under a lock and run on the frame loop at the input stage of the
  // next frame. Safe to call from any thread.
  void Post(std::function<void()> work);
  // A handle for posting that stays safe after the world is destroyed.
  Poster poster() const { return Poster(posted_); }

  // The components whose destruction hooks have run in this destruction
  // pass, for the systems told about it (WorldSystem::ObjectsDying and
  // ComponentsRemoved); empty outside the pass.
  const std::vector<Component*>& dying_components() const { return dying_components_; }

  // Invoke() support: timed routines owned by a component.
  void AddRoutine(Component* owner, float seconds, std::function<void()> routine);

 private:
  friend class GameObject;
  friend class Component;
  void MayStart() { starts_pending_ = true; }

  void RegisterComponent(Component* component);
  // The lists behind the searches, kept up to date.
  void IndexObject(GameObject* object);
  void UnindexObject(GameObject* object);
  void Renamed(GameObject* object, const std::string& old_name);
  void Retagged(GameObject* object, const std::string& old_tag);
  void UnindexComponent(Component* component);
  using NameIndex = std::unordered_map<std::string, CreationIndex<GameObject>>;
  void RemoveName(NameIndex& map, const std::string& key, std::uint64_t id,
                  std::vector<NameIndex::value_type*>& touched);
  void CompactIndexes();
  using TypeTest = bool (*)(const Component*);
  static int TypeSlot(TypeTest test);
  template <class T>
  static bool IsA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  const CreationIndex<Component>& TypeList(int slot) const;
  // The lists (slots) that a component of this class belongs to.
  const std::vector<int>& SlotsOf(const Component* component) const;

  // Runs `hook` on every installed system, in installation order. A system
  // installed by a hook joins at the next stage.
  template <class F>
  void ForEachSystem(F hook) {
    const std::size_t n = systems_.size();
    for (std::size_t i = 0; i < n; ++i) hook(*systems_[i]);
  }
  // Brings a subtree's hooks in line with its active flags: creation for
  // components seen active for the first time, then activation/deactivation.
  void RefreshActivation(GameObject& root);
  // Creation for each component not yet created on an active object, then
  // activation/deactivation of all of them, in the order given.
  void CreateThenRefresh(const std::vector<Component*>& components);
  void RefreshComponent(Component& c);
  void RunStarts();
  void RunUpdates();
  void RunFixedStep();
  void RunPosted();
  void RunRoutines();
  void EndOfFrame();
  void DestroyPass();
  void RunDestroyHooks();  // the first half of DestroyPass: every hook, to a fixed point
  void RemoveDestroyed();  // the second half: unlink, unindex, free
  void CatchUpDying();
  // A hook of the destruction pass created, added or moved on `object`.
  void PassChanged(GameObject* object);
  void MarkForDestruction(GameObject& object);
  void DestroyHooks(GameObject& object);
  void DestroyHooks(Component& component);
  void ApplySceneLoad();
  struct HookScope;
  // Inside a frame, a scene build, the destruction pass or activation hooks.
  bool RunningHooks() const {
    return in_frame_ || building_scene_ || destroying_ || hook_depth_ > 0 || construction_depth_ > 0;
  }

  ObjectList objects_;
  // Components in creation order, only those the stages may need to walk:
  // created and not started yet; and, once started, not known to lack an
  // Update or a FixedUpdate (see Component::Update). A component joins the
  // start list as it is created and the frame hooks' lists as it starts, so
  // the many that are never shown (the menus' hidden screens) cost the
  // walks nothing.
  ComponentSlots to_start_;
  ComponentSlots updating_;
  ComponentSlots fixed_updating_;
  // What the destruction pass has run the hooks of, in the order it did;
  // RemoveDestroyed takes them in creation order.
  std::vector<GameObject*> dying_objects_;
  std::vector<Component*> dying_components_;
  // Objects a hook created under a parent, moved or added a component to
  // during the pass: CatchUpDying looks at them (and what is under them).
  std::vector<GameObject*> pass_changes_;
  // Search lists. Built on first use and then kept, so they are mutable.
  NameIndex by_name_;
  mutable NameIndex by_tag_;
  mutable std::vector<std::unique_ptr<CreationIndex<Component>>> by_type_;  // by slot
  // The lists that lost an entry since the last CompactIndexes.
  std::vector<NameIndex::value_type*> names_touched_;
  std::vector<NameIndex::value_type*> tags_touched_;
  std::vector<int> slots_touched_;
  // By the class's type_info: its address is a cheap key (the class's name,
  // which std::type_index hashes and compares, is not). Should a class have
  // two type_infos (a shared library), it has two entries, both right.
  mutable std::unordered_map<const std::type_info*, std::vector<int>> slots_of_class_;
  std::uint64_t next_id_ = 1;
  int construction_depth_ = 0;
  bool in_frame_ = false;
  int hook_depth_ = 0;         // hooks running outside a frame (see HookScope)
  bool destroying_ = false;    // the destruction pass is running its hooks
  bool pass_changed_ = false;  // a hook created, added or moved during it
  bool building_scene_ = false;
  // Set whenever a component may have become able to start (see RunStarts).
  bool starts_pending_ = true;

  struct Routine {
    Ref<Component> owner;
    double due;
    std::uint64_t sequence;
    std::function<void()> run;
  };
  std::vector<Routine> routines_;
  std::uint64_t routine_sequence_ = 0;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<Ref<GameObject>> destroy_queue_;
  std::vector<Ref<Component>> component_destroy_queue_;

  std::uint64_t frame_count_ = 0;
  std::uint64_t fixed_steps_ = 0;
  double fixed_accumulator_ = 0.0;
  double time_ = 0.0;
  float delta_time_ = 0.0f;
  float unscaled_delta_time_ = 0.0f;
  float time_scale_ = 1.0f;

  SceneProvider* scenes_ = nullptr;
  int pending_scene_ = -1;
  int scene_index_ = -1;
  std::string scene_name_;

  Input input_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<KeyValueStore> store_;
  const Content* content_ = nullptr;
  int screen_width_ = 450;
  int screen_height_ = 800;
  bool fullscreen_ = false;
  bool quit_requested_ = false;
  std::vector<std::unique_ptr<WorldSystem>> systems_;  // installation order
  std::vector<void*> systems_by_slot_;                 // System<T>'s answers, by T's slot
  // One slot per class that System<T> is asked for, shared by every world.
  static int SystemSlot();
  std::shared_ptr<Poster::Box> posted_ = std::make_shared<Poster::Box>();
};

template <class T>
const CreationIndex<Component>& World::ComponentsOfType() const {
  static const int slot = TypeSlot(&IsA<T>);
  return TypeList(slot);
}

// The first call for T in a world finds the system (or installs it) and
// keeps it in T's slot: systems are never removed, and the frame asks for
// some of them many times a frame.
template <class T>
T& World::System() {
  static const int slot = SystemSlot();
  const auto index = static_cast<std::size_t>(slot);
  if (index < systems_by_slot_.size() && systems_by_slot_[index])
    return *static_cast<T*>(systems_by_slot_[index]);
  T* found = nullptr;
  for (const auto& s : systems_) {
    if (T* t = dynamic_cast<T*>(s.get())) {
      found = t;
      break;
    }
  }
  if (!found) {
    auto system = std::make_unique<T>();
    found = system.get();
    systems_.push_back(std::move(system));
  }
  if (index >= systems_by_slot_.size()) systems_by_slot_.resize(index + 1, nullptr);
  systems_by_slot_[index] = found;
  return *found;
}

// The list holds an object's matching components in its own order, so the
// first live entry on an active object is what a walk over every object
// would have found first. Every entry of T's list is a T (IsA<T> let it
// in), so it is cast down without asking again.
template <class T>
T* World::FindObjectOfType() const {
  Component* c = ComponentsOfType<T>().FindFirst(
      [](Component* c) { return !c->object_->destroyed_ && c->object_->active_in_hierarchy(); });
  return c ? static_cast<T*>(c) : nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
  std::vector<T*> found;
  ComponentsOfType<T>().ForEach([&](Component* c) {
    if (!c->object_->destroyed_ && c->object_->active_in_hierarchy()) {
      found.push_back(static_cast<T*>(c));
    }
  });
  return found;
}

}  // namespace kestrin
