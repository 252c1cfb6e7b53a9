#pragma once

#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace engine {

/// A 2D affine map p -> origin + p.x * x + p.y * y (a rotation, scale and shear, then a move).
struct Affine2 {
  glm::vec2 x{1.f, 0.f};
  glm::vec2 y{0.f, 1.f};
  glm::vec2 origin{0.f, 0.f};

  glm::vec2 operator()(glm::vec2 p) const { return origin + x * p.x + y * p.y; }
  /// This map after `inner`: (a * b)(p) = a(b(p)).
  Affine2 operator*(const Affine2& inner) const {
    return {x * inner.x.x + y * inner.x.y, x * inner.y.x + y * inner.y.y, (*this)(inner.origin)};
  }
  /// How much lengths grow, on average over the two axes.
  float scale() const { return std::sqrt(std::abs(x.x * y.y - x.y * y.x)); }
  float determinant() const { return x.x * y.y - x.y * y.x; }
  /// The inverse map; a map that flattens the plane (determinant 0) gives the zero map.
  Affine2 Inverse() const {
    const float d = determinant();
    if (std::abs(d) < 1e-12f) return {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}};
    const glm::vec2 ix{y.y / d, -x.y / d};
    const glm::vec2 iy{-y.x / d, x.x / d};
    return {ix, iy, -(ix * origin.x + iy * origin.y)};
  }

  static Affine2 Translate(glm::vec2 t) { return {{1.f, 0.f}, {0.f, 1.f}, t}; }
  static Affine2 Scale(glm::vec2 s) { return {{s.x, 0.f}, {0.f, s.y}, {0.f, 0.f}}; }
  static Affine2 Rotate(float degrees) {
    const float r = degrees * 0.017453292519943295f;
    const float c = std::cos(r), s = std::sin(r);
    return {{c, s}, {-s, c}, {0.f, 0.f}};
  }
  /// The x, y part of a 3D transform matrix (rotation about z only).
  static Affine2 FromMat4(const glm::mat4& m) {
    return {{m[0][0], m[0][1]}, {m[1][0], m[1][1]}, {m[3][0], m[3][1]}};
  }
};

}  // namespace engine
