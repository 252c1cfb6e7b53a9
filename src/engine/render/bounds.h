/*
 * Keeps a box as centre and full size, and works out its half extents and corners on each call.
 */
#pragma once

#include <glm/vec3.hpp>

namespace engine {

/// An axis-aligned box in world units.
struct Bounds {
  glm::vec3 center{0.f};
  glm::vec3 size{0.f};

  glm::vec3 extents() const { return size * 0.5f; }
  glm::vec3 min() const { return center - extents(); }
  glm::vec3 max() const { return center + extents(); }
  // Edges count as inside; z is not tested.
  bool Contains(glm::vec3 p) const {
    const glm::vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
};

}  // namespace engine
