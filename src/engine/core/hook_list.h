#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

/// The components one per-frame hook (OnUpdate, OnLateUpdate, OnFixedUpdate) runs on: those
/// started, enabled on an active object and overriding the hook, in the order they were
/// attached (`order`, increasing with every attachment). Components waiting on an inactive
/// object, in a pool, or disabled are not in it, so a frame costs what runs in it.
///
/// The list may change while it is walked (a hook enables or disables others): `version()`
/// moves with every change, and a walker finds its place again by the order of the last
/// component it visited (`After`).
class HookList {
 public:
  struct Entry {
    std::uint64_t order;
    Component* component;
  };

  std::size_t size() const { return entries_.size(); }
  const Entry& operator[](std::size_t i) const { return entries_[i]; }
  std::uint64_t version() const { return version_; }
  bool empty() const { return entries_.empty(); }

  /// Adds the component at its place by `order`; nothing when it is there already.
  void Insert(std::uint64_t order, Component* c) {
    auto it = LowerBound(order);
    if (it != entries_.end() && it->order == order) return;
    entries_.insert(it, Entry{order, c});
    ++version_;
  }
  /// Takes the component out; nothing when it is not there.
  void Remove(std::uint64_t order) {
    auto it = LowerBound(order);
    if (it == entries_.end() || it->order != order) return;
    entries_.erase(it);
    ++version_;
  }
  /// The index of the first entry attached after `order`.
  std::size_t After(std::uint64_t order) const {
    return static_cast<std::size_t>(
        std::upper_bound(entries_.begin(), entries_.end(), order,
                         [](std::uint64_t o, const Entry& e) { return o < e.order; }) -
        entries_.begin());
  }
  /// Removes every entry whose component `doomed` says yes to, keeping the order.
  template <class Pred>
  void RemoveIf(Pred doomed) {
    if (std::erase_if(entries_, [&](const Entry& e) { return doomed(e.component); }) > 0)
      ++version_;
  }

 private:
  std::vector<Entry>::iterator LowerBound(std::uint64_t order) {
    return std::lower_bound(entries_.begin(), entries_.end(), order,
                            [](const Entry& e, std::uint64_t o) { return e.order < o; });
  }

  std::vector<Entry> entries_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
