#include "platform/core/world.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <queue>
#include <typeinfo>

#include "platform/core/contract.h"
#include "platform/core/log.h"

namespace kestrin {

World::World() : random_(std::make_unique<SeededRandom>(1)), store_(std::make_unique<KeyValueStore>()) {}

World::~World() {
  // Tear down without hooks: the game is over, nobody is listening.
  for (const auto& o : objects_) {
    for (auto& c : o->components_) c->lifetime_->alive = false;
    o->lifetime_->alive = false;
  }
}

// ---------------------------------------------------------------------------
// The frame. Every rule of the game that depends on ordering depends on this
// function; nothing else reorders these stages.
//
// When a new object first runs: one created before the frame or in its input
// and fixed-step stages (posted work, fixed-step hooks, contact reports)
// starts at this frame's stage 1 or 3 and runs its first frame hook at
// stage 4; one created from stage 3 on (start hooks, frame hooks, routines,
// destruction hooks) starts at the next frame's stage 1. Either way every
// object has started before its first fixed step and its first contact.
void World::FeedDrivenInput() {
  input_.BeginDriven();
  ForEachSystem([this](WorldSystem& s) { s.FeedInput(*this, input_); });
}

void World::Frame(float frame_time) {
  KESTRIN_ASSERT(!RunningHooks(),
                 "World::Frame called from a hook or a scene build: a hook may not run a frame");
  in_frame_ = true;
  unscaled_delta_time_ = frame_time;
  delta_time_ = frame_time * time_scale_;
  time_ += delta_time_;

  // 1. Input: the backend has already fed this frame's key and pointer
  //    events into input_. Pointer events reach the user interface's
  //    handlers here (UiEventSystem, a WorldSystem), and work posted from
  //    other threads runs here, in the order it was posted. Then every
  //    component that has not started starts (creation order), so that an
  //    object created last frame has run its start before its first fixed
  //    step and before its trigger area meets anything.
  ForEachSystem([this](WorldSystem& s) { s.InputStage(*this); });
  RunPosted();
  RunStarts();

  // 2. Fixed steps: one per whole 0.02 s of game time. Each runs every
  //    FixedUpdate, then the trigger physics step with its contact reports
  //    (Physics, a WorldSystem).
  //    The small tolerance lets frame times that add up to a step but for
  //    the rounding of floats run that step.
  fixed_accumulator_ += delta_time_;
  while (fixed_accumulator_ >= kFixedStep - 1e-9) {
    fixed_accumulator_ -= kFixedStep;
    RunFixedStep();
  }

  // 3. Start again: components created in stages 1 and 2, creation order.
  RunStarts();

  // 4. Update of enabled components on active objects, creation order. A
  //    component created during this stage waits for the next frame.
  RunUpdates();

  // 5. Timed routines and delayed destructions that have come due.
  RunRoutines();

  // 6. End of frame: the destruction pass, then a requested scene load.
  EndOfFrame();

  // 7. Drawing is the backend's, after Frame returns.
  ++frame_count_;
  in_frame_ = false;
}

bool Poster::operator()(std::function<void()> work) const {
  const std::shared_ptr<Box> box = box_.lock();
  if (!box) return false;
  std::lock_guard<std::mutex> lock(box->mutex);
  box->work.push_back(std::move(work));
  return true;
}

void World::Post(std::function<void()> work) { poster()(std::move(work)); }

void World::RunPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(posted_->mutex);
    work.swap(posted_->work);
  }
  for (auto& w : work) w();
}

void World::RunFixedStep() {
  const std::size_t n = fixed_updating_.slots();
  bool dropped = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = fixed_updating_.at(i);
    if (c && c->started_ && c->is_active_and_enabled()) {
      c->FixedUpdate();
      dropped = dropped || (c->skipped_hooks_ & Component::kNoFixedUpdate);
    }
  }
  if (dropped) {
    fixed_updating_.EraseIf(
        [](Component* c) { return (c->skipped_hooks_ & Component::kNoFixedUpdate) != 0; });
  }
  ForEachSystem([this](WorldSystem& s) { s.AfterFixedStep(*this); });
  ++fixed_steps_;
}

void World::RunStarts() {
  // Nothing can start until something is created, enabled or activated.
  if (!starts_pending_) return;
  starts_pending_ = false;
  // The walk goes in creation order over what was created by now. A start
  // hook may create components: those registered during the walk wait for
  // the next one; one registered before it (an older object shown) takes
  // its place in the list and starts in this walk if the walk has not
  // passed it yet.
  const std::uint64_t registered_before = next_id_;
  bool started = false;
  for (std::size_t i = 0; i < to_start_.slots() && to_start_.id_at(i) < registered_before; ++i) {
    Component* c = to_start_.at(i);
    if (c && !c->started_ && c->created_ && c->is_active_and_enabled()) {
      c->started_ = true;
      started = true;
      updating_.Insert(c, c->id_);
      fixed_updating_.Insert(c, c->id_);
      const std::size_t listed = to_start_.slots();
      c->Start();
      if (to_start_.slots() != listed) i = to_start_.IndexOf(c->id_);
    }
  }
  if (started) to_start_.EraseIf([](Component* c) { return c->started_; });
}

void World::RunUpdates() {
  const std::size_t n = updating_.slots();
  bool dropped = false;
  // The components and their objects lie all over memory: those a few
  // places ahead are fetched while this one runs.
  constexpr std::size_t kComponentsAhead = 8;
  constexpr std::size_t kObjectsAhead = 4;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kComponentsAhead < n) {
      if (const Component* ahead = updating_.at(i + kComponentsAhead)) __builtin_prefetch(ahead);
    }
    if (i + kObjectsAhead < n) {
      if (const Component* ahead = updating_.at(i + kObjectsAhead)) __builtin_prefetch(ahead->object_);
    }
    Component* c = updating_.at(i);
    if (c && c->started_ && c->is_active_and_enabled()) {
      c->Update();
      dropped = dropped || (c->skipped_hooks_ & Component::kNoUpdate);
    }
  }
  if (dropped) {
    updating_.EraseIf([](Component* c) { return (c->skipped_hooks_ & Component::kNoUpdate) != 0; });
  }
}

void World::RunRoutines() {
  constexpr double kTolerance = 1e-9;
  // Delayed destructions.
  for (std::size_t i = 0; i < delayed_destroys_.size();) {
    if (delayed_destroys_[i].due <= time_ + kTolerance) {
      if (GameObject* o = delayed_destroys_[i].object.get()) MarkForDestruction(*o);
      delayed_destroys_.erase(delayed_destroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Routines due now, earliest first; ones added while running wait a frame.
  std::vector<Routine> due;
  for (std::size_t i = 0; i < routines_.size();) {
    if (routines_[i].due <= time_ + kTolerance || !routines_[i].owner) {
      if (routines_[i].owner) due.push_back(std::move(routines_[i]));
      routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Routine& a, const Routine& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  for (auto& r : due) {
    Component* owner = r.owner.get();
    if (owner && !owner->destroyed_) r.run();
  }
}

void World::AddRoutine(Component* owner, float seconds, std::function<void()> routine) {
  routines_.push_back({Ref<Component>(owner), time_ + seconds, routine_sequence_++, std::move(routine)});
}

// ---------------------------------------------------------------------------
// Objects.

void ObjectList::Free(std::uint64_t id) {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& e, std::uint64_t key) { return e.id < key; });
  if (it == entries_.end() || it->id != id || !it->object) return;
  it->object.reset();
  ++holes_;
}

void ObjectList::Compact() {
  if (holes_ == 0 || holes_ * 2 < entries_.size()) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.object; });
  holes_ = 0;
}

void ComponentSlots::Insert(Component* c, std::uint64_t id) {
  if (entries_.empty() || entries_.back().id < id) {
    entries_.push_back({id, c});
    return;
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(IndexOf(id)), {id, c});
}

std::size_t ComponentSlots::IndexOf(std::uint64_t id) const {
  return static_cast<std::size_t>(
      std::lower_bound(entries_.begin(), entries_.end(), id,
                       [](const Entry& e, std::uint64_t key) { return e.id < key; }) -
      entries_.begin());
}

void ComponentSlots::Remove(std::uint64_t id) {
  const auto it = entries_.begin() + static_cast<std::ptrdiff_t>(IndexOf(id));
  if (it == entries_.end() || it->id != id || !it->component) return;
  it->component = nullptr;
  ++holes_;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  KESTRIN_ASSERT(!parent || parent->world_ == this, "CreateObject under a parent of another world");
  auto object = std::unique_ptr<GameObject>(new GameObject(this, next_id_++, std::move(name)));
  GameObject* o = object.get();
  objects_.Add(std::move(object), o->id_);
  IndexObject(o);
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
    parent->TreeChanged();
    PassChanged(o);
  }
  return o;
}

void World::RegisterComponent(Component* component) {
  component->id_ = next_id_++;
  PassChanged(component->object_);
  component->Registered();
  for (int slot : SlotsOf(component)) {
    by_type_[static_cast<std::size_t>(slot)]->Insert(component->object_->id_, component->id_, component);
  }
}

// ---------------------------------------------------------------------------
// Search lists.

void World::IndexObject(GameObject* o) {
  by_name_[o->name_].Insert(o->id_, 0, o);
  by_tag_[o->tag_].Insert(o->id_, 0, o);
}

namespace {

// Notes a list that lost an entry, for CompactIndexes. Kept free of
// repeats once it grows, so renaming back and forth between destruction
// passes cannot make it grow without bound.
template <class T>
void Touch(std::vector<T>& touched, T list) {
  touched.push_back(list);
  if (touched.size() >= 1024 && (touched.size() & (touched.size() - 1)) == 0) {
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  }
}

}  // namespace

void World::RemoveName(NameIndex& map, const std::string& key, std::uint64_t id,
                       std::vector<NameIndex::value_type*>& touched) {
  if (auto it = map.find(key); it != map.end()) {
    it->second.Remove(id, 0);
    Touch(touched, &*it);
  }
}

void World::UnindexObject(GameObject* o) {
  RemoveName(by_name_, o->name_, o->id_, names_touched_);
  RemoveName(by_tag_, o->tag_, o->id_, tags_touched_);
}

void World::Renamed(GameObject* o, const std::string& old_name) {
  RemoveName(by_name_, old_name, o->id_, names_touched_);
  by_name_[o->name_].Insert(o->id_, 0, o);
}

void World::Retagged(GameObject* o, const std::string& old_tag) {
  RemoveName(by_tag_, old_tag, o->id_, tags_touched_);
  by_tag_[o->tag_].Insert(o->id_, 0, o);
}

void World::UnindexComponent(Component* c) {
  for (int slot : SlotsOf(c)) {
    by_type_[static_cast<std::size_t>(slot)]->Remove(c->object_->id_, c->id_);
    Touch(slots_touched_, slot);
  }
}

// Squeezes the holes out of the lists that lost entries since the last
// time (only those, so the cost follows the dying). Names and tags that no
// object carries any more are dropped, so made-up names do not pile up.
void World::CompactIndexes() {
  for (auto [map, touched] : {std::pair{&by_name_, &names_touched_}, std::pair{&by_tag_, &tags_touched_}}) {
    std::sort(touched->begin(), touched->end());
    touched->erase(std::unique(touched->begin(), touched->end()), touched->end());
    for (NameIndex::value_type* entry : *touched) {
      entry->second.Compact();
      if (entry->second.size() == 0) map->erase(map->find(entry->first));
    }
    touched->clear();
  }
  std::sort(slots_touched_.begin(), slots_touched_.end());
  slots_touched_.erase(std::unique(slots_touched_.begin(), slots_touched_.end()), slots_touched_.end());
  for (int slot : slots_touched_) by_type_[static_cast<std::size_t>(slot)]->Compact();
  slots_touched_.clear();
}

namespace {

struct TypeSlots {
  std::mutex mutex;
  std::vector<bool (*)(const Component*)> tests;
};

TypeSlots& AllTypeSlots() {
  static TypeSlots slots;
  return slots;
}

}  // namespace

// One slot per class that searches ask for, shared by every world.
int World::TypeSlot(TypeTest test) {
  TypeSlots& slots = AllTypeSlots();
  std::lock_guard<std::mutex> lock(slots.mutex);
  slots.tests.push_back(test);
  return static_cast<int>(slots.tests.size()) - 1;
}

int World::SystemSlot() {
  static std::atomic<int> next{0};
  return next++;
}

const CreationIndex<Component>& World::TypeList(int slot) const {
  const auto index = static_cast<std::size_t>(slot);
  if (index >= by_type_.size()) by_type_.resize(index + 1);
  if (!by_type_[index]) {
    // First search for this class in this world: gather what is there, in
    // order, and keep the list from now on.
    TypeTest test;
    {
      TypeSlots& slots = AllTypeSlots();
      std::lock_guard<std::mutex> lock(slots.mutex);
      test = slots.tests[index];
    }
    auto list = std::make_unique<CreationIndex<Component>>();
    for (const auto& o : objects_) {
      for (const auto& c : o->components_) {
        if (test(c.get())) list->Insert(o->id_, c->id_, c.get());
      }
    }
    by_type_[index] = std::move(list);
    slots_of_class_.clear();  // every class may belong to the new list
  }
  return *by_type_[index];
}

const std::vector<int>& World::SlotsOf(const Component* c) const {
  auto [it, fresh] = slots_of_class_.try_emplace(&typeid(*c));
  if (fresh) {
    TypeSlots& slots = AllTypeSlots();
    std::lock_guard<std::mutex> lock(slots.mutex);
    for (std::size_t i = 0; i < by_type_.size(); ++i) {
      if (by_type_[i] && slots.tests[i](c)) it->second.push_back(static_cast<int>(i));
    }
  }
  return it->second;
}

void World::BeginConstruction() { ++construction_depth_; }

void World::FinishConstruction(const std::vector<GameObject*>& roots) {
  KESTRIN_ASSERT(construction_depth_ > 0, "FinishConstruction without BeginConstruction");
  --construction_depth_;
  if (construction_depth_ > 0) return;  // the outermost build runs the hooks
  // Creation of the whole tree first, top-down, then activation: every
  // component's creation has run before any activation, so activation can
  // rely on the partners that creation found.
  std::vector<Component*> fresh;
  for (GameObject* root : roots) {
    root->VisitHierarchy([&](GameObject& o) {
      for (auto& c : o.components_) fresh.push_back(c.get());
    });
  }
  CreateThenRefresh(fresh);
}

void World::RefreshActivation(GameObject& root) {
  std::vector<Component*> all;
  root.VisitHierarchy([&](GameObject& o) {
    for (auto& c : o.components_) all.push_back(c.get());
  });
  CreateThenRefresh(all);
}

// Counts the activation hooks that run outside a frame, for RunningHooks.
struct World::HookScope {
  explicit HookScope(World& world) : world(world) { ++world.hook_depth_; }
  ~HookScope() { --world.hook_depth_; }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
  World& world;
};

void World::CreateThenRefresh(const std::vector<Component*>& components) {
  const HookScope scope(*this);
  for (Component* c : components) {
    if (!c->created_ && !c->destroyed_ && c->object_->active_in_hierarchy()) {
      c->created_ = true;
      to_start_.Insert(c, c->id_);
      c->OnCreate();
    }
  }
  for (Component* c : components) RefreshComponent(*c);
}

void World::RefreshComponent(Component& c) {
  const HookScope scope(*this);
  const bool should = c.created_ && !c.destroyed_ && c.enabled_ && c.object_->active_in_hierarchy();
  if (should) starts_pending_ = true;
  if (should && !c.activated_) {
    c.activated_ = true;
    c.OnEnable();
  } else if (!should && c.activated_) {
    c.activated_ = false;
    c.OnDisable();
  }
}

void World::Destroy(GameObject* object, float delay) {
  if (!object) return;
  KESTRIN_ASSERT(object->world_ == this, "Destroy of an object of another world");
  if (delay > 0.0f) {
    delayed_destroys_.push_back({Ref<GameObject>(object), time_ + delay});
    return;
  }
  MarkForDestruction(*object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroy_requested_) return;
  KESTRIN_ASSERT(component->object_ && component->object_->world_ == this,
                 "Destroy of a component of another world, or of one on no object");
  component->destroy_requested_ = true;
  component_destroy_queue_.emplace_back(component);
}

void World::MarkForDestruction(GameObject& object) {
  if (object.destroy_requested_) return;
  object.destroy_requested_ = true;
  destroy_queue_.emplace_back(&object);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (object) object->root()->persistent_ = true;
}

void World::EndOfFrame() {
  DestroyPass();
  ApplySceneLoad();
}

// Runs the destruction hooks of one object and then of its descendants, in
// hierarchy order. Nothing is removed yet.
void World::DestroyHooks(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;  // hooks done (or running); still in place
  dying_objects_.push_back(&object);
  object.destroy_requested_ = true;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (!c.destroyed_) DestroyHooks(c);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) DestroyHooks(*object.children_[i]);
}

// A component's own destruction hooks: deactivation, then destruction if it
// was ever created. Marks it destroyed first, so a hook cannot re-enter.
void World::DestroyHooks(Component& c) {
  c.destroyed_ = true;
  dying_components_.push_back(&c);
  if (c.activated_) {
    c.activated_ = false;
    c.OnDisable();
  }
  if (c.created_) c.OnDestroy();
}

void World::DestroyPass() {
  if (destroy_queue_.empty() && component_destroy_queue_.empty()) return;
  RunDestroyHooks();
  RemoveDestroyed();
}

// Runs the destruction hooks of everything queued, until no hook and no
// contact end asks for more.
void World::RunDestroyHooks() {
  destroying_ = true;
  // Hooks may ask for more destruction, and so may the contact ends that the
  // survivors hear; all of it joins this pass. Hooks may also create, move
  // and add: whatever ends up on or under a dying object dies with it.
  std::size_t next_object = 0;
  std::size_t next_component = 0;
  for (;;) {
    while (next_object < destroy_queue_.size() || next_component < component_destroy_queue_.size()) {
      if (next_object < destroy_queue_.size()) {
        GameObject* o = destroy_queue_[next_object++].get();
        if (o && !o->destroyed_) DestroyHooks(*o);
        continue;
      }
      Component* c = component_destroy_queue_[next_component++].get();
      if (c && !c->destroyed_) DestroyHooks(*c);
    }
    if (pass_changed_) {
      pass_changed_ = false;
      CatchUpDying();
      continue;
    }
    // The other side of each contact hears the end while everything is
    // still in place.
    ForEachSystem([this](WorldSystem& s) { s.ObjectsDying(*this); });
    if (next_object == destroy_queue_.size() && next_component == component_destroy_queue_.size() &&
        !pass_changed_) {
      break;
    }
  }
  destroy_queue_.clear();
  component_destroy_queue_.clear();
  pass_changes_.clear();
  destroying_ = false;
}

// Removes what the hooks have seen die. References read empty from here on.
// Every descendant of a destroyed object is destroyed, so only a survivor's
// list of children needs mending. Only the dying are visited, in creation
// order; the lists they leave keep holes until those are as many as the
// live entries.
void World::RemoveDestroyed() {
  auto by_id = [](const auto* a, const auto* b) { return a->id_ < b->id_; };
  std::sort(dying_objects_.begin(), dying_objects_.end(), by_id);
  std::sort(dying_components_.begin(), dying_components_.end(), by_id);
  for (GameObject* o : dying_objects_) {
    o->lifetime_->alive = false;
    for (auto& c : o->components_) c->lifetime_->alive = false;
    if (o->parent_ && !o->parent_->destroyed_) {
      auto& siblings = o->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
      o->parent_->TreeChanged();
    }
  }
  std::vector<GameObject*> lost_components;  // survivors that lose a component
  for (Component* c : dying_components_) {
    c->lifetime_->alive = false;
    if (!c->object_->destroyed_) lost_components.push_back(c->object_);
    for (ComponentSlots* list : {&to_start_, &updating_, &fixed_updating_}) list->Remove(c->id_);
  }
  for (ComponentSlots* list : {&to_start_, &updating_, &fixed_updating_}) list->Compact();
  ForEachSystem([this](WorldSystem& s) { s.ComponentsRemoved(*this); });
  for (GameObject* o : lost_components) {
    std::erase_if(o->components_, [this](const std::unique_ptr<Component>& p) {
      if (!p->destroyed_) return false;
      UnindexComponent(p.get());
      return true;
    });
    o->TreeChanged();
  }
  for (GameObject* o : dying_objects_) {
    UnindexObject(o);
    for (const auto& c : o->components_) UnindexComponent(c.get());
    objects_.Free(o->id_);
  }
  objects_.Compact();
  dying_objects_.clear();
  dying_components_.clear();
  CompactIndexes();
  // The routines of the components just removed (their references read
  // empty now) go too.
  std::erase_if(routines_, [](const Routine& r) { return !r.owner; });
}

void World::PassChanged(GameObject* object) {
  if (!destroying_) return;
  pass_changed_ = true;
  pass_changes_.push_back(object);
}

// After a hook changed the structure during the pass: objects now on or
// under a destroyed object, and components on one, are destroyed too (with
// their hooks, as their creation ran). Looks, in creation order, at the
// objects that changed and what is under them; as if walking every object
// in creation order, one that changes during the look is looked at now if
// it comes later in that order, and at the next call otherwise.
void World::CatchUpDying() {
  using Candidate = std::pair<std::uint64_t, GameObject*>;
  std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> next;
  std::vector<GameObject*> later;  // for the next call
  std::uint64_t reached = 0;
  auto take_changes = [&] {
    std::vector<GameObject*> changed;
    changed.swap(pass_changes_);
    for (GameObject* c : changed) {
      c->VisitHierarchy([&](GameObject& o) {
        if (o.id_ > reached) {
          next.emplace(o.id_, &o);
        } else {
          later.push_back(&o);
        }
      });
    }
  };
  take_changes();
  while (!next.empty()) {
    GameObject& o = *next.top().second;
    const std::uint64_t id = next.top().first;
    next.pop();
    if (id <= reached) continue;  // listed twice
    reached = id;
    if (o.destroyed_) {
      for (std::size_t k = 0; k < o.components_.size(); ++k) {
        Component& c = *o.components_[k];
        if (!c.destroyed_) DestroyHooks(c);
      }
    } else {
      for (GameObject* up = o.parent_; up; up = up->parent_) {
        if (up->destroyed_) {
          DestroyHooks(o);
          break;
        }
      }
    }
    take_changes();
  }
  pass_changes_.insert(pass_changes_.end(), later.begin(), later.end());
}

// ---------------------------------------------------------------------------
// Scenes.

void World::LoadScene(int build_index) {
  if (!scenes_ || build_index < 0 || build_index >= scenes_->SceneCount()) {
    Log::Write("Scene " + std::to_string(build_index) + " is not in the build list");
    return;
  }
  pending_scene_ = build_index;
}

void World::LoadScene(const std::string& name) {
  const int index = scenes_ ? scenes_->SceneIndex(name) : -1;
  if (index < 0) {
    Log::Write("Scene '" + name + "' is not in the build list");
    return;
  }
  pending_scene_ = index;
}

void World::LoadSceneNow(int build_index) {
  // Inside a frame (or a scene build) the stages are walking the lists that
  // a load would free; the requested load at the end of the frame is safe.
  if (in_frame_ || building_scene_) {
    Log::Write("Scene " + std::to_string(build_index) +
               " cannot be loaded at once during a frame; LoadScene loads it at the end of the "
               "frame");
    return;
  }
  // So can the destruction pass of a load, and the creation and activation
  // hooks of a tree, outside a frame.
  if (RunningHooks()) {
    Log::Write("Scene " + std::to_string(build_index) +
               " cannot be loaded at once from a hook; LoadScene loads it at the end of the frame");
    return;
  }
  pending_scene_ = build_index;
  ApplySceneLoad();
}

void World::ApplySceneLoad() {
  if (pending_scene_ < 0) return;
  const int index = pending_scene_;
  pending_scene_ = -1;
  for (GameObject* root : RootObjects()) {
    if (!root->persistent_) MarkForDestruction(*root);
  }
  DestroyPass();
  scene_index_ = index;
  scene_name_ = scenes_ ? scenes_->SceneName(index) : std::string();
  if (scenes_) {
    building_scene_ = true;
    scenes_->BuildScene(*this, index);
    building_scene_ = false;
  }
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_) {
    if (!o->parent_) roots.push_back(o.get());
  }
  return roots;
}

// ---------------------------------------------------------------------------
// Searches.

GameObject* World::Find(const std::string& name) const {
  const auto it = by_name_.find(name);
  if (it == by_name_.end()) return nullptr;
  return it->second.FindFirst([](GameObject* o) { return o->active_in_hierarchy(); });
}

const CreationIndex<GameObject>& World::ObjectsWithTag(const std::string& tag) const { return by_tag_[tag]; }

GameObject* World::FindWithTag(const std::string& tag) const {
  const auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return nullptr;
  return it->second.FindFirst([](GameObject* o) { return o->active_in_hierarchy(); });
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> found;
  const auto it = by_tag_.find(tag);
  if (it == by_tag_.end()) return found;
  it->second.ForEach([&](GameObject* o) {
    if (o->active_in_hierarchy()) found.push_back(o);
  });
  return found;
}

void World::SetResolution(int width, int height, bool fullscreen) {
  screen_width_ = width;
  screen_height_ = height;
  fullscreen_ = fullscreen;
}

}  // namespace kestrin
