/*
 * Scales a disc's radius into world units.
 */
#include "engine/physics/circle_collider2d.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape CircleCollider2D::WorldShape(glm::vec3 lossyScale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Circle;
  // Signs are dropped before comparing: radius 0.5 at scale (-4, 2) gives 2.
  s.radius = std::abs(radius) * std::max(std::abs(lossyScale.x), std::abs(lossyScale.y));
  return s;
}

}  // namespace engine
