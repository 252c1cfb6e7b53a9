#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// A list of listeners that a scene or a component wires (a button's click, an input field's
/// text change). Listeners run in the order they were added. Adding or removing listeners from
/// inside a listener is safe: the running call keeps the list it started with.
template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) {
    auto next = std::make_shared<std::vector<Listener>>(*listeners_);
    next->push_back(std::move(listener));
    listeners_ = std::move(next);
  }
  void RemoveAllListeners() { listeners_ = std::make_shared<std::vector<Listener>>(); }
  std::size_t listenerCount() const { return listeners_->size(); }

  void Invoke(Args... args) const {
    const auto current = listeners_;
    for (const Listener& l : *current) l(args...);
  }

 private:
  std::shared_ptr<const std::vector<Listener>> listeners_ =
      std::make_shared<std::vector<Listener>>();
};

}  // namespace engine
