#pragma once

#include <glm/vec2.hpp>

#include "engine/core/transform.h"

namespace engine {

/// A rectangle in the parent's rectangle: the layout data of a UI object.
/// Anchors are fractions of the parent rectangle (min and max corner); `sizeDelta` is the size
/// added to the anchored span (with both anchors equal it is the size itself); the pivot is the
/// fraction of the own rectangle that sits at the anchored position plus `anchoredPosition`.
/// The local position of the transform is kept equal to the anchored position, so tweens of
/// local x move the rectangle as expected. The UI layer computes the pixel rectangles from this.
/// UI objects, which carry one, are made by ui_object.h.
class RectTransform : public Transform {
 public:
  using Transform::Transform;

  glm::vec2 anchorMin{0.5f, 0.5f};

  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100.f, 100.f};

  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);
  /// The rectangle's own size, given the parent rectangle's size.
  glm::vec2 SizeIn(glm::vec2 parentSize) const;
  /// Size of this rectangle in reference units, through the chain of parent rect transforms
  /// (a root rectangle without a parent rectangle uses `rootSize`).
  glm::vec2 rectSize(glm::vec2 rootSize = {1080.f, 1920.f}) const;
  void SetSize(glm::vec2 size);
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  /// Stretch to fill the parent rectangle exactly.
  void Fill();
  /// Anchored at the point `anchor` of the parent rectangle, `size` big, its pivot `offset` away
  /// from that point.
  void Place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    SetAnchors(anchor, anchor);
    sizeDelta = size;
    SetAnchoredPosition(offset);
  }
};

}  // namespace engine
