#pragma once

#include "engine/geometry/shape.h"
#include "engine/ui/graphic.h"

namespace engine {

/// A procedural shape filling the object's rectangle, in the graphic's colour.
class Image : public Graphic {
 public:
  Shape shape = Shape::Rectangle;
  /// Rounded rectangle: corner radius in reference units.
  float cornerRadius = 24.f;
  /// Ring: the band's width as a fraction of the radius (0..1).
  float ringThickness = 0.2f;
};

}  // namespace engine
