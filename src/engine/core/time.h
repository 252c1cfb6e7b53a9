#pragma once

#include <cstdint>

namespace engine {

/// The engine's clocks, advanced once per frame by the frame loop.
/// Scaled values follow `timeScale`; unscaled ones do not. In headless runs real time is the
/// simulated time, so real-time waits are as deterministic as scaled ones.
struct Time {
  static constexpr float kMaximumDeltaTime = 1.f / 3.f;
  static constexpr float kFixedDeltaTime = 0.02f;

  float deltaTime = 0.f;          // scaled seconds of this frame
  float unscaledDeltaTime = 0.f;  // real seconds of this frame, at most kMaximumDeltaTime
  float timeScale = 1.f;
  double time = 0.0;                  // scaled seconds since start
  double unscaledTime = 0.0;          // sum of unscaled deltas
  double realtimeSinceStartup = 0.0;  // real seconds since start, not capped
  double fixedTime = 0.0;             // scaled time of the last fixed step
  float fixedDeltaTime = kFixedDeltaTime;
  std::int64_t frameCount = 0;  // frames begun so far; the first frame is 1
  int targetFrameRate = -1;     // -1: as fast as the display allows
};

/// Size of the game area in pixels (the letterboxed 9:16 rectangle in the window).
struct Screen {
  int width = 540;
  int height = 960;
};

}  // namespace engine
