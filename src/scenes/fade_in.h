#pragma once

#include "engine/core/component.h"

namespace vorlix {

/// Brings its object's canvas group in each time the object is shown: transparent at first,
/// opaque `duration` seconds after a `delay`, on scaled time. The buttons below take clicks
/// once the group is past half opaque (the UI's rule for what is seen), never while it is
/// still coming in unseen. Hidden again, the group is left opaque.
class FadeIn : public engine::Component {
 public:
  float delay = 0.f;
  float duration = 0.3f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vorlix
