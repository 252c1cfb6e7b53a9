#include "engine/backend/frame_pacer.h"

#include <thread>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace engine {

FramePacer::FramePacer()
    : FramePacer([] { return Clock::now(); },
                 [](Clock::duration d) { std::this_thread::sleep_for(d); }) {
#if defined(__linux__)
  // Sleeps end up to the slack (50 us by default) late, which would eat the spin's margin.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

FramePacer::FramePacer(NowFn now, SleepFn sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}

void FramePacer::Wait(int framesPerSecond) {
  if (framesPerSecond <= 0) {
    started_ = false;
    return;
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / framesPerSecond));
  Clock::time_point now = now_();
  if (!started_) {
    deadline_ = now;
    started_ = true;
  }
  deadline_ += period;
  if (now > deadline_) {  // more than a whole period late: start again from here
    deadline_ = now;
    return;
  }
  if (deadline_ - now > kSpin) sleep_(deadline_ - now - kSpin);
  while (now_() < deadline_) {
  }
}

}  // namespace engine
