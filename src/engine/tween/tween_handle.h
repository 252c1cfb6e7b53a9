#pragma once

#include <cstdint>

#include "engine/core/ref.h"

namespace engine {

class TweenEngine;
namespace tween_detail {
struct Node;
}

/// Non-owning handle to something the tween engine plays (a tween, a sequence, a delayed call).
/// It tests false once that thing has finished or been killed, or when the engine is gone; every
/// operation on a dead handle does nothing. Copies name the same thing.
class TweenHandle {
 public:
  TweenHandle() = default;

  /// Still waiting or playing (a part of a sequence: while its sequence lives).
  bool IsActive() const { return node() != nullptr; }
  explicit operator bool() const { return IsActive(); }

  /// Stops it at once. With `complete`, first jumps to the end value and calls the completion
  /// callback. Safe from inside any callback, its own included; it gets no callbacks after this.
  void Kill(bool complete = false);

  /// Handles compare by what they name.
  bool operator==(const TweenHandle& other) const {
    return engine_ == other.engine_ && slot_ == other.slot_ && generation_ == other.generation_;
  }

 protected:
  friend class TweenEngine;
  friend class Sequence;
  TweenHandle(TweenEngine& engine, std::uint32_t slot, std::uint32_t generation);
  /// The node while it is live, else null.
  tween_detail::Node* node() const;
  TweenEngine* engine() const { return engine_.get(); }

 private:
  Ref<TweenEngine> engine_;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
