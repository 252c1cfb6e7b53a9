#pragma once

#include "engine/core/component.h"

namespace engine {

/// Asks for the object's rectangle to follow its content. Scenes set the fit modes and code
/// switches the component off before animating the rectangle by hand; the layout pass does not
/// resize rectangles yet, so sizes stay as the scene sets them.
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace engine
