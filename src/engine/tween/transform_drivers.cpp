/*
 * Works out a rotation or a shake once in Begin, then turns eased progress into an angle or a
 * position in Apply. Begin has to come first, since it stores the start that Apply builds on.
 */
#include "engine/tween/transform_drivers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace engine::tween_detail {

void RotateDriver::Begin() {
  from_ = local_ ? transform_->localAngle() : transform_->angle();
  // From 350 to 10, Shortest gives remainder(-340, 360) = 20 and ends at 370, while FullAngle
  // turns by -340.
  change_ = mode_ == RotateMode::FullAngle ? to_ - from_ : std::remainder(to_ - from_, 360.f);
}

void RotateDriver::Apply(float eased, int increments, bool snapping) {
  float angle = from_ + change_ * (static_cast<float>(increments) + eased);
  if (snapping) angle = std::round(angle);
  if (local_) {
    transform_->SetLocalAngle(angle);
  } else {
    transform_->SetAngle(angle);
  }
}

void ShakeDriver::Begin() {
  origin_ = transform_->localPosition();
  const float perSecond = static_cast<float>(std::max(vibrato_, 1));
  // At least two segments, so that one waypoint lies off the start; vibrato 10 over 0.5 s gives 5.
  const int shakes = std::max(2, static_cast<int>(std::lround(perSecond * duration_)));
  const float randomness = std::clamp(randomness_, 0.f, 180.f);
  waypoints_.assign(static_cast<std::size_t>(shakes) + 1, glm::vec2(0.f));
  float heading = random_->Range(0.f, 360.f);
  for (int i = 1; i < shakes; ++i) {
    // Half a turn, give or take the randomness, swings the shake across the start; randomness 0
    // keeps it on one line.
    if (i > 1) heading += 180.f + random_->Range(-randomness, randomness);
    const float fade = fadeOut_ ? 1.f - static_cast<float>(i) / static_cast<float>(shakes) : 1.f;
    const float radians = heading * 3.14159265358979f / 180.f;
    waypoints_[static_cast<std::size_t>(i)] =
        strength_ * fade * glm::vec2(std::cos(radians), std::sin(radians));
  }
}

void ShakeDriver::Apply(float eased, int /*increments*/, bool snapping) {
  glm::vec3 p = origin_;
  const float e = std::clamp(eased, 0.f, 1.f);
  if (e < 1.f && waypoints_.size() > 1) {
    const float segments = static_cast<float>(waypoints_.size() - 1);
    const float x = e * segments;
    // Stops at the last segment, so that i + 1 stays a valid index.
    const auto i = std::min(static_cast<std::size_t>(x), waypoints_.size() - 2);
    const float f = x - static_cast<float>(i);
    glm::vec2 offset = waypoints_[i] + (waypoints_[i + 1] - waypoints_[i]) * f;
    // Only the offset snaps, so that the shake still ends on the exact start.
    if (snapping) offset = Snap(offset);
    p += glm::vec3(offset, 0.f);
  }
  transform_->SetLocalPosition(p);
}

}  // namespace engine::tween_detail
