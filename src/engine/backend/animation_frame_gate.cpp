#include "engine/backend/animation_frame_gate.h"

namespace engine {

bool AnimationFrameGate::Step(double nowMs, int framesPerSecond) {
  if (framesPerSecond <= 0) {
    started_ = false;
    return true;
  }
  const double period = 1000.0 / framesPerSecond;
  if (!started_ || nowMs >= deadlineMs_ + period) {
    // The first frame, or one more than a period late (a slow frame, a tab shown again).
    started_ = true;
    deadlineMs_ = nowMs + period;
    return true;
  }
  if (nowMs < deadlineMs_ - kEarlyMs) return false;
  deadlineMs_ += period;
  return true;
}

}  // namespace engine
