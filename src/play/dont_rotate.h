#pragma once

#include "engine/core/component.h"

namespace Quorvel::ABC {

/// Keeps its object upright in the world whatever its parents' rotations are (the number label
/// riding on a pin of the turning rim).
///
/// It acts in the late update, after the frame's tweens have turned the parents, so that the
/// object is upright in the picture of every frame and not one frame's turn behind.
class DontRotate : public engine::Component {
 protected:
  void OnLateUpdate() override { Action(); }

 private:
  void Action();
};

}  // namespace Quorvel::ABC
