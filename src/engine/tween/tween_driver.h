#pragma once

#include <cmath>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::tween_detail {

/// Writes one tween's value. Owned by its tween; called only while the tween's target lives.
class Driver {
 public:
  virtual ~Driver() = default;
  /// Reads the start value; called once, when the tween first leaves its start delay.
  virtual void Begin() {}
  /// Writes the value at eased progress `eased` of a loop that begins `increments` whole
  /// changes past the start value (incremental loops); `snapping` rounds to whole units.
  virtual void Apply(float eased, int increments, bool snapping) = 0;
};

inline float Snap(float v) {
  return std::round(v);
}
inline glm::vec2 Snap(glm::vec2 v) {
  return {std::round(v.x), std::round(v.y)};
}
inline glm::vec3 Snap(glm::vec3 v) {
  return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
inline glm::vec4 Snap(glm::vec4 v) {
  return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)};
}

/// A value read by `get` when the tween starts and written by `set`, towards a fixed end.
/// The end of a plain loop is written exactly as given, free of rounding.
template <class T, class Get, class Set>
class PropertyDriver final : public Driver {
 public:
  PropertyDriver(Get get, Set set, T to) : get_(std::move(get)), set_(std::move(set)), to_(to) {}

  void Begin() override {
    from_ = get_();
    change_ = to_ - from_;
  }
  void Apply(float eased, int increments, bool snapping) override {
    T v = (increments == 0 && eased == 1.f)
              ? to_
              : from_ + change_ * (static_cast<float>(increments) + eased);
    if (snapping) v = Snap(v);
    set_(v);
  }

 private:
  Get get_;
  Set set_;
  T to_;
  T from_{};
  T change_{};
};

}  // namespace engine::tween_detail
