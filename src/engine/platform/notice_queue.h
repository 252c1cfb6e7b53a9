#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace engine {

/// Notifications of one platform service, waiting for the main thread. `Post` may be called
/// from any thread (a device callback, a worker); `Take` belongs to the main thread, which
/// delivers what it took at a fixed point of the frame, in the order of posting.
template <class Notice>
class NoticeQueue {
 public:
  void Post(Notice n) {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(n));
  }
  /// Everything posted so far; notices posted while they are being delivered wait for the
  /// next frame.
  std::vector<Notice> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(queued_, {});
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return queued_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Notice> queued_;
};

}  // namespace engine
