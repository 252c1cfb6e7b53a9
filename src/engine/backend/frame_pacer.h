#pragma once

#include <chrono>
#include <functional>

namespace engine {

/// Holds the windowed loop to a target frame rate when the display gives no vsync: sleeps
/// until a twentieth of a millisecond before the frame's deadline, then spins the rest, so an
/// idle loop costs next to nothing and a frame ends within a few microseconds of its deadline
/// (the real pacer asks the system to wake its thread without the usual timer slack, so the
/// sleep is rarely late by more than the spin). Deadlines follow each other by one period, so
/// small oversleeps do not add up; a frame that ran late by more than a period starts a fresh
/// schedule instead of rushing to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFn = std::function<Clock::time_point()>;
  using SleepFn = std::function<void(Clock::duration)>;

  /// The real clock and std::this_thread::sleep_for; the calling thread's timer slack is set
  /// to a microsecond where the system has one (Linux).
  FramePacer();
  /// An injected clock and sleep (tests).
  FramePacer(NowFn now, SleepFn sleep);

  /// Waits for the end of the current frame at `framesPerSecond`; returns at once for a rate
  /// of zero or less (as fast as possible).
  void Wait(int framesPerSecond);

  /// How long before the deadline sleeping stops and spinning begins.
  static constexpr std::chrono::microseconds kSpin{50};

 private:
  NowFn now_;
  SleepFn sleep_;
  Clock::time_point deadline_{};
  bool started_ = false;
};

}  // namespace engine
