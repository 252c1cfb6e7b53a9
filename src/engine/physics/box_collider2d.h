#pragma once

#include <glm/vec2.hpp>

#include "engine/physics/collider2d.h"

namespace engine {

/// A rectangle of `size` (object units) centred on `offset`, turned with its object. Like every
/// Box2D polygon it touches within a skin of 0.01 world units around its edges.
class BoxCollider2D : public Collider2D {
 public:
  glm::vec2 size{1.f, 1.f};

  ColliderShape WorldShape(glm::vec3 lossyScale) const override;
};

}  // namespace engine
