/*
 * Sets the angle back to 0 on every late update.
 */
#include "play/dont_rotate.h"

#include "engine/core/transform.h"

namespace Quorvel::ABC {

void DontRotate::Action() {
  transform().SetAngle(0.f);
}

}  // namespace Quorvel::ABC
