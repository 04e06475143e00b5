#pragma once
// CreationIndex: a list of objects or components kept in creation order
// (object id, then component id) as they come and go, so that the world's
// searches walk only what can match instead of every object.
//
// Adding is an append in the usual case (the newest object); a component
// added later to an older object is inserted in its place. Removing finds the
// entry by its ids and leaves a hole that the walk skips; holes are squeezed
// out once they are as many as the live entries, so both stay O(1) amortised
// whatever the number alive.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kestrin {

template <class T>
class CreationIndex {
 public:
  struct Entry {
    std::uint64_t object_id;
    std::uint64_t component_id;
    T* item;  // null once removed
  };

  void Insert(std::uint64_t object_id, std::uint64_t component_id, T* item) {
    const Entry e{object_id, component_id, item};
    if (entries_.empty() || Before(entries_.back(), e)) {
      entries_.push_back(e);
      return;
    }
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), e, Before), e);
  }

  void Remove(std::uint64_t object_id, std::uint64_t component_id) {
    const Entry key{object_id, component_id, nullptr};
    // An object renamed away and back has a hole and a live entry under
    // the same ids: the live one goes.
    for (auto it = std::lower_bound(entries_.begin(), entries_.end(), key, Before);
         it != entries_.end() && it->object_id == object_id && it->component_id == component_id; ++it) {
      if (it->item) {
        it->item = nullptr;
        ++holes_;
        return;
      }
    }
  }

  // Squeezes the holes out when they are as many as the live entries. Only
  // between walks: the world calls it from its destruction pass.
  void Compact() {
    if (holes_ * 2 < entries_.size() || holes_ == 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.item == nullptr; });
    holes_ = 0;
  }

  // Calls visit(item) for every live entry in order; stops when it returns
  // true, and returns that item (or null).
  template <class F>
  T* FindFirst(F&& visit) const {
    for (const Entry& e : entries_) {
      if (e.item && visit(e.item)) return e.item;
    }
    return nullptr;
  }
  template <class F>
  void ForEach(F&& visit) const {
    for (const Entry& e : entries_) {
      if (e.item) visit(e.item);
    }
  }

  std::size_t size() const { return entries_.size() - holes_; }

 private:
  static bool Before(const Entry& a, const Entry& b) {
    return a.object_id != b.object_id ? a.object_id < b.object_id : a.component_id < b.component_id;
  }

  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
};

}  // namespace kestrin
