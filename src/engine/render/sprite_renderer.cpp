#include "engine/render/sprite_renderer.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/transform.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
  const glm::mat4& m = transform().localToWorld();
  const glm::vec2 lo = -pivot * size;
  const glm::vec2 centre = lo + size * 0.5f;
  Bounds b;
  b.center = glm::vec3(m * glm::vec4(centre, 0.f, 1.f));
  const glm::vec2 r = size * 0.5f;
  const glm::vec2 ex{m[0][0] * r.x, m[1][0] * r.y};  // x of the two transformed half axes
  const glm::vec2 ey{m[0][1] * r.x, m[1][1] * r.y};
  if (shape == Shape::Disc || shape == Shape::Ring) {
    // An ellipse keeps its tight box under rotation: the extent along each axis is the length
    // of that row of the transformed half axes.
    b.size = {2.f * std::hypot(ex.x, ex.y), 2.f * std::hypot(ey.x, ey.y), 0.f};
  } else {
    b.size = {2.f * (std::abs(ex.x) + std::abs(ex.y)), 2.f * (std::abs(ey.x) + std::abs(ey.y)),
              0.f};
  }
  return b;
}

}  // namespace engine
