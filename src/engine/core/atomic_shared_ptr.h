#pragma once

#include <atomic>
#include <memory>
#include <version>

namespace engine {

/// A shared pointer read and replaced atomically: std::atomic<std::shared_ptr<T>> where the
/// standard library has it, else the same through the free atomic functions on shared_ptr
/// (libc++ before 15, the web build's).
template <class T>
class AtomicSharedPtr {
 public:
  std::shared_ptr<T> load() const {
#if defined(__cpp_lib_atomic_shared_ptr)
    return p_.load();
#else
    return std::atomic_load(&p_);
#endif
  }
  /// Installs `desired` when the pointer is still `expected`; else loads it into `expected`.
  bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
#if defined(__cpp_lib_atomic_shared_ptr)
    return p_.compare_exchange_weak(expected, std::move(desired));
#else
    return std::atomic_compare_exchange_weak(&p_, &expected, std::move(desired));
#endif
  }

 private:
#if defined(__cpp_lib_atomic_shared_ptr)
  std::atomic<std::shared_ptr<T>> p_;
#else
  std::shared_ptr<T> p_;
#endif
};

}  // namespace engine
