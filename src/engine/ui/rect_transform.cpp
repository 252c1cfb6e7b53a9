#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/core/fast_cast.h"

namespace engine {

glm::vec2 RectTransform::anchoredPosition() const {
  return {localPosition().x, localPosition().y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  SetLocalPosition({p.x, p.y, localPosition().z});
}

glm::vec2 RectTransform::SizeIn(glm::vec2 parentSize) const {
  return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

glm::vec2 RectTransform::rectSize(glm::vec2 rootSize) const {
  auto* parentRect = FastCast<const RectTransform*>(parent());
  return SizeIn(parentRect ? parentRect->rectSize(rootSize) : rootSize);
}

void RectTransform::SetSize(glm::vec2 size) {
  // With equal anchors the size is sizeDelta itself; with a span it is what is added to it.
  sizeDelta = size;
  anchorMax = anchorMin;
}

void RectTransform::Fill() {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  sizeDelta = {0.f, 0.f};
  SetAnchoredPosition({0.f, 0.f});
}

}  // namespace engine
