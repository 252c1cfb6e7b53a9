#pragma once

#include "engine/physics/collider2d.h"

namespace engine {

/// A disc of `radius` (object units) around `offset`. Under a non-uniform scale the disc
/// takes the larger of the x and y scales.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

  ColliderShape WorldShape(glm::vec3 lossyScale) const override;
};

}  // namespace engine
