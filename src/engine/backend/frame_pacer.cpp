#include "engine/backend/frame_pacer.h"

#include <thread>

namespace engine {

FramePacer::FramePacer()
    : FramePacer([] { return Clock::now(); },
                 [](Clock::duration d) { std::this_thread::sleep_for(d); }) {}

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
