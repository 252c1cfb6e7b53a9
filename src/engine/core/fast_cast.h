#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

namespace fast_cast_detail {

/// Whether each dynamic type seen is a `To`: a small open-addressed table keyed by the
/// address of the type's type_info, one per thread and target type.
class Answers {
 public:
  /// 1: it is, 0: it is not, -1: not seen yet.
  int Find(const std::type_info* type) const {
    if (slots_.empty()) return -1;
    for (std::size_t i = Hash(type);; i = (i + 1) & (slots_.size() - 1)) {
      if (!slots_[i].type) return -1;
      if (slots_[i].type == type) return slots_[i].is ? 1 : 0;
    }
  }
  void Add(const std::type_info* type, bool is) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Put(type, is);
    ++count_;
  }

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  std::size_t Hash(const std::type_info* type) const {
    const auto v = reinterpret_cast<std::uintptr_t>(type);
    return static_cast<std::size_t>((v >> 4) ^ (v >> 12)) & (slots_.size() - 1);
  }
  void Put(const std::type_info* type, bool is) {
    std::size_t i = Hash(type);
    while (slots_[i].type) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {type, is};
  }
  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 32 : slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.type) Put(s.type, s.is);
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace fast_cast_detail

/// `dynamic_cast<ToPointer>(from)` (a pointer type, as dynamic_cast takes it) for a downcast within a single-inheritance hierarchy, remembered
/// per dynamic type: after the first object of a type, an answer costs a hash lookup instead
/// of a walk over the type's bases with a comparison of type names at each step (which is
/// what dynamic_cast costs under the C++ runtime's name-compared type_info). Casts that a
/// static_cast cannot make (across, or through a virtual base) are dynamic_casts as before.
template <class ToPointer, class From>
ToPointer FastCast(From* from) {
  static_assert(std::is_pointer_v<ToPointer>, "FastCast casts pointers");
  using To = std::remove_pointer_t<ToPointer>;
  using Target = std::remove_cv_t<To>;
  using Source = std::remove_cv_t<From>;
  if constexpr (std::is_polymorphic_v<Source> && std::is_base_of_v<Source, Target> &&
                requires(From * f) { static_cast<To*>(f); }) {
    if (!from) return nullptr;
    thread_local fast_cast_detail::Answers answers;
    const std::type_info* type = &typeid(*from);
    const int known = answers.Find(type);
    if (known >= 0) return known ? static_cast<To*>(from) : nullptr;
    To* to = dynamic_cast<To*>(from);
    answers.Add(type, to != nullptr);
    return to;
  } else {
    return dynamic_cast<To*>(from);
  }
}

}  // namespace engine
