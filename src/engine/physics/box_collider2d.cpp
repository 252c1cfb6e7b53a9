/*
 * Scales a box's size into world half extents.
 */
#include "engine/physics/box_collider2d.h"

#include <cmath>

namespace engine {

ColliderShape BoxCollider2D::WorldShape(glm::vec3 lossyScale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  // A mirrored scale stays positive: size 2 at scale -3 gives 3.
  s.halfExtents = {std::abs(size.x * lossyScale.x) / 2, std::abs(size.y * lossyScale.y) / 2};
  return s;
}

}  // namespace engine
