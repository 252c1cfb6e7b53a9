#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Frame deltas are sums of floats: a wait of 0.1 s at 60 frames a second must end on the sixth
// frame, not the seventh, whatever the rounding.
constexpr double kTimeTolerance = 1e-5;
}  // namespace

namespace detail {
void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds) {
  const Time& t = p.scheduler->time();
  p.wait = kind;
  p.frameSet = t.frameCount;
  if (kind == WaitKind::Seconds) p.until = t.time + seconds;
  if (kind == WaitKind::RealSeconds) p.until = t.realtimeSinceStartup + seconds;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

void RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().scheduler = this;
  entries_.push_back({h, &owner});
  ++owner.routineCount_;
  Resume(entries_.size() - 1);
}

void RoutineScheduler::Resume(std::size_t index) {
  Routine::Handle h = entries_[index].handle;
  h.promise().wait = WaitKind::None;
  running_.push_back(h);
  h.resume();
  running_.pop_back();
  // The vector may have grown while the routine ran: index again.
  Entry& e = entries_[index];
  if (e.cancelled || h.done()) Finish(e);
}

void RoutineScheduler::Finish(Entry& e) {
  if (e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
  if (!e.ended) {
    e.ended = true;
    --e.owner->routineCount_;
  }
  needsCompact_ = true;
}

void RoutineScheduler::StopAll(Component& owner) {
  for (Entry& e : entries_) {
    if (e.owner != &owner || e.ended) continue;
    if (std::find(running_.begin(), running_.end(), e.handle) != running_.end()) {
      // Its code is on the stack: it ends when it next suspends.
      e.cancelled = true;
      continue;
    }
    e.cancelled = true;
    Finish(e);
  }
  if (running_.empty() && walking_ == 0) Compact();
}

void RoutineScheduler::ResumeUpdateWaits() {
  ++walking_;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].ended || entries_[i].cancelled) continue;
    auto& p = entries_[i].handle.promise();
    if (time_->frameCount <= p.frameSet) continue;
    bool ready = false;
    switch (p.wait) {
      case WaitKind::Frame:
        ready = true;
        break;
      case WaitKind::Seconds:
        ready = time_->time >= p.until - kTimeTolerance;
        break;
      case WaitKind::RealSeconds:
        ready = time_->realtimeSinceStartup >= p.until - kTimeTolerance;
        break;
      case WaitKind::Until: {
        // The predicate lives in the routine's frame: while it runs, the routine counts as
        // running, so that stopping it (the predicate deactivated its object) only marks it
        // and the frame goes once the predicate has returned.
        Routine::Handle h = entries_[i].handle;
        running_.push_back(h);
        ready = p.predicate();
        running_.pop_back();
        if (entries_[i].cancelled) {
          Finish(entries_[i]);
          continue;
        }
        break;
      }
      case WaitKind::None:
      case WaitKind::EndOfFrame:
        break;
    }
    if (ready && !entries_[i].ended) Resume(i);
  }
  --walking_;
  if (walking_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
  ++walking_;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].ended || entries_[i].cancelled) continue;
    if (entries_[i].handle.promise().wait == WaitKind::EndOfFrame) Resume(i);
  }
  --walking_;
  if (walking_ == 0 && needsCompact_) Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.ended; });
  needsCompact_ = false;
}

}  // namespace engine
