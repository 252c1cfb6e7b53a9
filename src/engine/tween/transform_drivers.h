#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/rotate_mode.h"
#include "engine/tween/tween_driver.h"

namespace engine {
class Random;
class Transform;
}  // namespace engine

namespace engine::tween_detail {

/// Turns a transform's z angle, world or local. Only called while the transform lives.
class RotateDriver final : public Driver {
 public:
  RotateDriver(Transform& transform, float to, RotateMode mode, bool local)
      : transform_(&transform), to_(to), mode_(mode), local_(local) {}
  void Begin() override;
  void Apply(float eased, int increments, bool snapping) override;

 private:
  Transform* transform_;
  float to_;
  RotateMode mode_;
  bool local_;
  float from_ = 0.f;
  float change_ = 0.f;
};

/// Shakes a transform's local position in the xy plane along random waypoints that end at
/// the start, drawn from `random` when the shake begins. Only called while the transform (and
/// so its engine, which owns `random`) lives.
class ShakeDriver final : public Driver {
 public:
  ShakeDriver(Transform& transform, Random& random, float duration, glm::vec2 strength, int vibrato,
              float randomness, bool fadeOut)
      : transform_(&transform),
        random_(&random),
        duration_(duration),
        strength_(strength),
        vibrato_(vibrato),
        randomness_(randomness),
        fadeOut_(fadeOut) {}
  void Begin() override;
  void Apply(float eased, int increments, bool snapping) override;

 private:
  Transform* transform_;
  Random* random_;
  float duration_;
  glm::vec2 strength_;
  int vibrato_;
  float randomness_;
  bool fadeOut_;
  glm::vec3 origin_{0.f};
  /// Offsets from the origin; the first and the last are zero.
  std::vector<glm::vec2> waypoints_;
};

}  // namespace engine::tween_detail
