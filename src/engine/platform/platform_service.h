#pragma once

#include <vector>

#include "engine/core/engine_system.h"
#include "engine/platform/notice_queue.h"

namespace engine {

/// Base of the services that stand for the platform and its SDKs (the application itself, the
/// ad network, the game services, the share sheet): an engine system whose notifications are
/// queued when they happen and delivered on the main thread in phase 1 of the next frame, after
/// the input of that frame is in place and before a requested scene load (frame_loop.cpp).
/// Tests drive a service by posting to it and running a frame, or by calling DeliverNotices.
template <class Notice>
class PlatformService : public EngineSystem {
 public:
  /// Queues a notification; any thread.
  void Post(Notice n) { notices_.Post(std::move(n)); }
  /// The queued notifications, taken without delivering them (tests).
  std::vector<Notice> TakeNotices() { return notices_.Take(); }

  void DeliverNotices(Engine& engine) final {
    for (Notice& n : notices_.Take()) Deliver(engine, n);
  }

 protected:
  /// One notification, on the main thread.
  virtual void Deliver(Engine& engine, const Notice& n) = 0;

 private:
  NoticeQueue<Notice> notices_;
};

}  // namespace engine
