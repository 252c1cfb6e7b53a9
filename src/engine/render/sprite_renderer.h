#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/geometry/shape.h"
#include "engine/render/bounds.h"

namespace engine {

/// Draws a procedural shape in the world. The shape fills a rectangle of `size` world units
/// (before the transform's scale), placed so that the `pivot` fraction of it (0.5, 0.5: the
/// centre) sits on the transform's position, and turned with the transform.
/// Sprites are drawn before every screen-space canvas, lower `sortingOrder` first; equal orders
/// keep creation order.
class SpriteRenderer : public Component {
 public:
  Shape shape = Shape::Disc;
  /// Native size in world units.
  glm::vec2 size{1.f, 1.f};
  glm::vec2 pivot{0.5f, 0.5f};
  int sortingOrder = 0;
  /// Ring: the band's width as a fraction of the outer radius (0..1).
  float ringThickness = 0.2f;
  /// Rounded rectangle: corner radius in the same units as `size`.
  float cornerRadius = 0.1f;

  glm::vec4 color() const { return color_; }
  void SetColor(glm::vec4 rgba) { color_ = rgba; }

  /// The world-space box around the drawn shape, through the transform (position, rotation,
  /// scale).
  Bounds bounds() const;

 private:
  glm::vec4 color_{1.f};
};

}  // namespace engine
