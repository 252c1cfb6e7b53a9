#pragma once

#include "engine/core/component.h"

namespace vorlix {

/// Brings its object's canvas group in each time the object is shown: transparent at first,
/// opaque `duration` seconds after a `delay`, on scaled time. It changes only how the subtree
/// is drawn: the buttons below take clicks throughout. Hidden again, the group is left opaque.
class FadeIn : public engine::Component {
 public:
  float delay = 0.f;
  float duration = 0.3f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vorlix
