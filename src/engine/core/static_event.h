#pragma once

#include <memory>
#include <vector>

#include "engine/core/atomic_shared_ptr.h"
#include "engine/core/delegate.h"
#include "engine/core/log.h"

namespace engine {

template <class Sig>
class StaticEvent;

/// A multicast event. The handler list is an immutable vector behind an atomic shared pointer;
/// subscribing and unsubscribing build a new list and install it with a compare-and-swap loop,
/// so they are safe from any thread and a raise walks a stable snapshot.
///
/// An event lives where its owner puts it: the game keeps one set per running game, in an
/// engine system of its own, so that engines playing at the same time hear only their own.
template <class... Args>
class StaticEvent<void(Args...)> {
 public:
  using Handler = Delegate<void(Args...)>;

  /// The name appears in the trace when the event is raised (`GameManager.OnSuccessStart`).
  explicit StaticEvent(const char* name) : name_(name) {}
  StaticEvent(const StaticEvent&) = delete;
  StaticEvent& operator=(const StaticEvent&) = delete;

  void Subscribe(Handler h) {
    Update([&](std::vector<Handler>& list) {
      list.push_back(h);
      return true;
    });
  }
  /// Removes the last handler equal to `h` (same object, same function), if any.
  void Unsubscribe(Handler h) {
    Update([&](std::vector<Handler>& list) {
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == h) {
          list.erase(std::next(it).base());
          return true;
        }
      }
      return false;
    });
  }
  /// Subscribe when `on`, else Unsubscribe: one call for the enable / disable pair.
  void SetSubscribed(Handler h, bool on) {
    if (on)
      Subscribe(h);
    else
      Unsubscribe(h);
  }
  bool HasSubscribers() const {
    auto list = list_.load();
    return list && !list->empty();
  }
  std::size_t subscriberCount() const {
    auto list = list_.load();
    return list ? list->size() : 0;
  }
  /// Calls every handler of the list as it stood when the raise began.
  void Raise(Args... args) const {
    auto list = list_.load();
    Log::Trace("event {} raised", name_);
    if (!list) return;
    for (const Handler& h : *list) h(args...);
  }
  /// Raises only when there is a subscriber, so an event nobody hears leaves no trace line.
  void RaiseIfSubscribed(Args... args) const {
    if (HasSubscribers()) Raise(args...);
  }
  const char* name() const { return name_; }

 private:
  template <class F>
  void Update(F&& change) {
    auto current = list_.load();
    for (;;) {
      auto next = current ? std::make_shared<std::vector<Handler>>(*current)
                          : std::make_shared<std::vector<Handler>>();
      if (!change(*next)) return;
      std::shared_ptr<const std::vector<Handler>> replacement = std::move(next);
      if (list_.compare_exchange_weak(current, replacement)) return;
    }
  }

  const char* name_;
  AtomicSharedPtr<const std::vector<Handler>> list_;
};

}  // namespace engine
