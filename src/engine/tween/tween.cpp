/*
 * Stores the curve and snapping settings in the tween's node, where the tween engine reads them at
 * each write; a dead handle changes nothing.
 */
#include "engine/tween/tween.h"

#include <utility>

#include "engine/tween/tween_node.h"

namespace engine {

using tween_detail::Node;

Tween& Tween::SetEase(Ease ease) {
  return SetEase(ease, FlashParams{});
}

Tween& Tween::SetEase(Ease ease, FlashParams flash) {
  if (Node* n = node()) {
    n->ease = ease;
    n->flash = flash;
    // Otherwise choosing INTERNAL_Custom here would bring back the earlier curve.
    n->customEase = nullptr;
  }
  return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
  if (Node* n = node()) {
    n->ease = Ease::INTERNAL_Custom;
    n->customEase = std::move(curve);
  }
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (Node* n = node()) n->snapping = snapping;
  return *this;
}

}  // namespace engine
