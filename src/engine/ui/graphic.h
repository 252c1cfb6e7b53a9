#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine {

/// Something a canvas draws in its object's rectangle: an image or a text. A graphic with
/// `raycastTarget` on catches pointers over its rectangle (even where it is transparent), so
/// buttons under it get none; the button it belongs to is the nearest one on its object or
/// above it.
class Graphic : public Component {
 public:
  bool raycastTarget = true;

  glm::vec4 color() const { return color_; }
  void SetColor(glm::vec4 rgba) { color_ = rgba; }

  /// The multiplier of a button's state (normal, pressed, not interactable); the UI sets it
  /// every frame for the target graphics of buttons and resets it for the others.
  glm::vec4 stateTint() const { return tint_; }
  void SetStateTint(glm::vec4 tint) { tint_ = tint; }

 private:
  glm::vec4 color_{1.f};
  glm::vec4 tint_{1.f};
};

}  // namespace engine
