#pragma once

namespace engine {

/// Holds a loop that the browser's animation frames drive to a target frame rate without ever
/// waiting: each animation frame either steps the game or is let pass, chosen by its
/// timestamp alone. The display's rate is the ceiling (a rate at or above it steps every
/// frame); below it, frames are let pass so that the steps follow each other by one period on
/// average (30 on a 60 Hz display: every other frame; 50 on 60 Hz: five frames in six).
/// Deadlines follow each other by one period; a step that comes more than a period late
/// starts a fresh schedule instead of rushing to catch up.
class AnimationFrameGate {
 public:
  /// Whether the animation frame at `nowMs` (the browser's clock, milliseconds) steps the game
  /// at `framesPerSecond`; every frame does for a rate of zero or less.
  bool Step(double nowMs, int framesPerSecond);

  /// How early a frame may come and still take its deadline: a timestamp's jitter is well
  /// under this, and a frame of a 240 Hz display is longer.
  static constexpr double kEarlyMs = 2.0;

 private:
  double deadlineMs_ = 0;
  bool started_ = false;
};

}  // namespace engine
