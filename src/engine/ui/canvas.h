#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace engine {

/// The root of a UI tree, on an object with a RectTransform.
///
/// Screen space: the tree is laid out in a 1080x1920 reference rectangle that is scaled (kept
/// whole, centred) to the game area, and drawn over the world, lower `sortingOrder` first.
/// World space: the canvas's own rectangle (its `sizeDelta` around its pivot) is placed in the
/// world by its transform, in world units times the transform's scale, and drawn with the
/// sprites, by `sortingOrder` (after sprites of the same order): labels riding on world objects.
///
/// A canvas inside another canvas is part of it, unless `overrideSorting` is set: then it is
/// drawn, and hit first, by its own `sortingOrder` among all screen-space canvases. Among the
/// children of one object, those that carry a canvas of their own (without override) are drawn
/// in order of their `sortingOrder` in the places those children take, so a higher order is
/// drawn over a lower one; other children keep their child order.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpace;
  int sortingOrder = 0;
  bool overrideSorting = false;
  /// Kept for the scenes that set it; drawing always places shapes at sub-pixel precision.
  bool pixelPerfect = false;
  glm::vec2 referenceResolution{1080.f, 1920.f};

  /// A root: not under another canvas, or sorted on its own.
  bool isRootCanvas() const;
};

}  // namespace engine
