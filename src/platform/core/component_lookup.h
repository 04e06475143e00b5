#pragma once
// A search of an object's components kept until its tree changes. A
// component that looks up the same sibling every frame (the renderer an
// animator sets, the source a gun plays) asks again only after a component
// or a child came or went (GameObject::tree_version): the same answer as
// the search, without its cost (a dynamic_cast per component passed).
//
// Searches that depend on what is active (GetComponentInChildren without
// include_inactive) are not offered: activation does not move the version.
#include <cstdint>

#include "platform/core/game_object.h"

namespace kestrin {

template <class T>
class ComponentLookup {
 public:
  // object.GetComponent<T>()
  T* First(const GameObject& object) {
    if (!Fresh(object, kOwn)) Keep(object, kOwn, object.GetComponent<T>());
    return found_;
  }
  // object.GetComponentInChildren<T>(true): its own, then the first below it, hidden ones included.
  T* FirstInTree(const GameObject& object) {
    if (!Fresh(object, kTree)) Keep(object, kTree, object.template GetComponentInChildren<T>(true));
    return found_;
  }

 private:
  enum Search : std::uint8_t { kNone, kOwn, kTree };
  bool Fresh(const GameObject& object, Search search) const {
    return search_ == search && object_ == &object && version_ == object.tree_version();
  }
  void Keep(const GameObject& object, Search search, T* found) {
    object_ = &object;
    version_ = object.tree_version();
    search_ = search;
    found_ = found;
  }

  const GameObject* object_ = nullptr;
  std::uint64_t version_ = 0;
  Search search_ = kNone;
  T* found_ = nullptr;
};

}  // namespace kestrin
