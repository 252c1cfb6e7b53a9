#pragma once

#include "engine/core/component.h"

namespace engine::physics_detail {

/// Calls OnTriggerEnter/Stay (`trigger`) or OnCollisionEnter/Stay on `c` about `other`.
inline void CallContactHook(Component& c, SceneObject& other, bool trigger, bool enter) {
  if (trigger)
    enter ? ComponentHooks::TriggerEnter(c, other) : ComponentHooks::TriggerStay(c, other);
  else
    enter ? ComponentHooks::CollisionEnter(c, other) : ComponentHooks::CollisionStay(c, other);
}

}  // namespace engine::physics_detail
