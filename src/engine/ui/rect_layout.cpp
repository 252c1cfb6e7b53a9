/*
 * Computes where an object's frame and rectangle lie in its parent, and how far a reference layout
 * must be scaled to fit a screen. Both functions work from their arguments alone and keep no
 * state.
 */
#include "engine/ui/rect_layout.h"

#include <algorithm>

#include "engine/core/fast_cast.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectPlacement PlaceInParent(const Transform& t, const LocalRect& parent) {
  const glm::vec3 s3 = t.localScale();
  const Affine2 turnScale = Affine2::Rotate(t.localAngle()) * Affine2::Scale({s3.x, s3.y});
  RectPlacement out;
  if (auto* rt = FastCast<const RectTransform*>(&t)) {
    const glm::vec2 size = (rt->anchorMax - rt->anchorMin) * parent.size + rt->sizeDelta;
    const glm::vec2 anchor = rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot;
    // With anchors 0 to 1 and pivot 0.5 in a parent 200 wide, the pivot lands 100 from the
    // parent's left edge, plus the anchored position.
    const glm::vec2 pivotAt = parent.min + anchor * parent.size + rt->anchoredPosition();
    out.toParent = Affine2::Translate(pivotAt) * turnScale;
    out.rect = {-rt->pivot * size, size};
  } else {
    const glm::vec3 p = t.localPosition();
    out.toParent = Affine2::Translate({p.x, p.y}) * turnScale;
    // Subtracting the position expresses the parent's rectangle in the moved frame, so without
    // turn or scale both cover the same area.
    out.rect = {parent.min - glm::vec2{p.x, p.y}, parent.size};
  }
  return out;
}

float CanvasScaleFor(glm::vec2 screen, glm::vec2 reference) {
  if (reference.x <= 0.f || reference.y <= 0.f) return 1.f;
  return std::max(0.f, std::min(screen.x / reference.x, screen.y / reference.y));
}

}  // namespace engine
