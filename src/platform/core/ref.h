#pragma once
// Ref<T>: a reference to an object or component that reads as empty once its
// target has been destroyed. Every GameObject and Component owns a Lifetime
// token; a Ref shares the token and checks it on every read, so a Ref never
// dangles. Reading is a pointer compare and a flag test.
#include <cstddef>
#include <memory>

#include "platform/core/contract.h"

namespace kestrin {

struct Lifetime {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: Ref r = nullptr reads naturally
  Ref(T* target)          // NOLINT: implicit, as plain references were
      : ptr_(target), life_(target ? target->lifetime() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& other)  // NOLINT: upcast
      : ptr_(other.get()), life_(other.get() ? other.get()->lifetime() : nullptr) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  // Reading through an empty Ref (its target destroyed, or never set) is an
  // error: test it first (if (ref), ref.get()).
  T* operator->() const {
    T* target = get();
    KESTRIN_ASSERT(target, "Ref read after its target was destroyed, or while empty");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const Lifetime> life_;
};

}  // namespace kestrin
