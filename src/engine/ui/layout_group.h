#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/text_anchor.h"

namespace engine {

class RectTransform;

/// Space kept free inside a layout's rectangle, in reference units.
struct RectOffset {
  float left = 0.f;
  float right = 0.f;
  float top = 0.f;
  float bottom = 0.f;
};

/// Places the object's children in its rectangle. While enabled it rewrites its children's
/// anchors, size and position before every layout pass (so code that moves a child by hand
/// should disable it first); disabled, it leaves them where they are.
class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  /// Lays out the active children that do not ignore layout, in child order, in a rectangle
  /// of `size` reference units (the object's own).
  virtual void SetLayout(glm::vec2 size) = 0;
};

}  // namespace engine
