#pragma once

#include <glm/vec2.hpp>

#include "engine/geometry/affine2.h"

namespace engine {

class Transform;

/// A rectangle in an object's own frame (y up): where its content is laid out.
struct LocalRect {
  glm::vec2 min{0.f};
  glm::vec2 size{0.f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

/// Where a UI object lies in its parent's frame.
struct RectPlacement {
  /// Own frame (origin at the pivot) to the parent's frame.
  Affine2 toParent;
  /// The object's rectangle in its own frame.
  LocalRect rect;
};

/// Places a transform in its parent's rectangle. A RectTransform: its size is the anchored
/// span of the parent rectangle plus `sizeDelta`; its pivot sits at the anchored point
/// (anchors interpolated by the pivot) plus the anchored position; it then turns and scales
/// about the pivot. A plain transform: moved, turned and scaled by its local values, keeping
/// the parent's rectangle as its own.
RectPlacement PlaceInParent(const Transform& transform, const LocalRect& parent);

/// Game pixels per reference unit for a game area of `screen` pixels and a layout designed for
/// `reference`: the whole reference rectangle fits, centred along the other axis.
float CanvasScaleFor(glm::vec2 screen, glm::vec2 reference);

}  // namespace engine
