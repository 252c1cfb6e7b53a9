#pragma once

#include "engine/core/component.h"

namespace engine {

/// What a child asks of the layout group above it. `ignoreLayout` leaves the child out of the
/// group's placement altogether (while this component is enabled); the sizes are hints for
/// size fitters, -1 meaning none.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1.f;
  float minHeight = -1.f;
  float preferredWidth = -1.f;
  float preferredHeight = -1.f;
};

}  // namespace engine
