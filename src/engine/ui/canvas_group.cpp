/*
 * Clamps opacity as it is stored: 1.5 becomes 1, -0.2 becomes 0.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

namespace engine {

void CanvasGroup::SetAlpha(float a) {
  alpha_ = std::clamp(a, 0.f, 1.f);
}

}  // namespace engine
