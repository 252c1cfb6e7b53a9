#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "engine/core/wiring_error.h"

namespace engine {

/// Shared liveness flag of one engine object. It outlives the object so that handles can ask.
struct Liveness {
  bool alive = true;
};

class Object;

[[noreturn]] void DeadHandleAccess(const char* what);

/// Non-owning handle to an engine object (a scene object, a component, a transform).
/// It tests false once the object is destroyed, from the `Destroy` call on; dereferencing a
/// dead handle stops the program with a message instead of touching freed memory.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object), life_(object ? LifeOf(object) : nullptr) {}
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : ptr_(other.ptr_), life_(other.life_) {}

  explicit operator bool() const { return ptr_ != nullptr && life_->alive; }
  /// The object, or nullptr when the handle is empty or its object is gone.
  T* get() const { return *this ? ptr_ : nullptr; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    if (!*this) DeadHandleAccess(ptr_ ? "destroyed object" : "empty handle");
    return *ptr_;
  }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  /// Handles compare by the object they name, alive or not.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(ptr_) == static_cast<const void*>(other.ptr_);
  }
  bool operator==(const T* other) const { return ptr_ == other; }

 private:
  template <class>
  friend class Ref;
  template <class To, class From>
  friend Ref<To> RefCast(const Ref<From>&);
  static std::shared_ptr<const Liveness> LifeOf(const Object* object);

  T* ptr_ = nullptr;
  std::shared_ptr<const Liveness> life_;
};

/// Base of everything a handle can name. Not copyable: objects are made by the engine.
class Object {
 public:
  Object() : life_(std::make_shared<Liveness>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }

  /// False from the moment the object is destroyed (before its memory is released).
  bool alive() const { return life_->alive; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  friend class Engine;
  template <class>
  friend class Ref;
  std::shared_ptr<Liveness> life_;
};

template <class T>
std::shared_ptr<const Liveness> Ref<T>::LifeOf(const Object* object) {
  return object->life_;
}

/// `*object`, for a lookup the caller relies on (a component the scene must provide): a missing
/// one is a wiring error (WiringError), a programming error thrown with what is missing.
template <class T>
T& Required(T* object) {
  if (!object) throw WiringError("a component the scene does not provide is required");
  return *object;
}

/// A handle of another type to the same object when it is one (dynamic cast), else empty.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
  Ref<To> to;
  if (auto* p = dynamic_cast<To*>(from.ptr_)) {
    to.ptr_ = p;
    to.life_ = from.life_;
  }
  return to;
}

}  // namespace engine
