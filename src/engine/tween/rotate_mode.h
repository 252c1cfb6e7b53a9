#pragma once

namespace engine {

/// How a rotation tween gets from its start angle to its target.
enum class RotateMode {
  /// The shortest way round (at most 180 degrees).
  Shortest,
  /// From the reported start angle (0 <= z0 < 360) straight to the target value, never wrapped:
  /// a target of -d from z0 turns d + z0 degrees clockwise.
  FullAngle,
};

}  // namespace engine
