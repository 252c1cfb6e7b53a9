#pragma once

#include <chrono>
#include <functional>

namespace engine {

/// Holds the windowed loop to a target frame rate when the display gives no vsync: sleeps
/// until a fifth of a millisecond before the frame's deadline (a sleep wakes a little late,
/// by the timer's slack and the scheduler's delay), then spins the rest: an idle loop costs
/// next to nothing, and a frame ends within the spin's reach of its deadline. Deadlines follow each
/// other by one period, so small oversleeps do not add up; a frame that ran late by more than a
/// period starts a fresh schedule instead of rushing to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFn = std::function<Clock::time_point()>;
  using SleepFn = std::function<void(Clock::duration)>;

  /// The real clock and std::this_thread::sleep_for.
  FramePacer();
  /// An injected clock and sleep (tests).
  FramePacer(NowFn now, SleepFn sleep);

  /// Waits for the end of the current frame at `framesPerSecond`; returns at once for a rate
  /// of zero or less (as fast as possible).
  void Wait(int framesPerSecond);

  /// How long before the deadline sleeping stops and spinning begins.
  static constexpr std::chrono::microseconds kSpin{200};

 private:
  NowFn now_;
  SleepFn sleep_;
  Clock::time_point deadline_{};
  bool started_ = false;
};

}  // namespace engine
