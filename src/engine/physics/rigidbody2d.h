#pragma once

#include "engine/core/component.h"

namespace engine {

/// Marks its object, and the colliders on it and below it, as a body that takes part in
/// contacts: a pair of colliders is reported only when at least one of them has an enabled
/// Rigidbody2D on its object or an ancestor (colliders alone are scenery, and scenery does
/// not touch scenery).
///
/// The body never moves by itself: there is no gravity, no force and no collision response.
/// Each fixed step the physics world copies the transforms in; the scene graph is the truth.
class Rigidbody2D : public Component {};

}  // namespace engine
