#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"
#include "engine/tween/tween_driver.h"

namespace engine::tween_detail {

/// One tween, sequence or delayed call, as the tween engine stores it. Internal to the engine;
/// callers hold a Tween or Sequence handle naming the slot and generation.
struct Node {
  enum class State : std::uint8_t {
    Free,  // slot unused
    Live,  // waiting or playing
    Dead,  // killed or finished; memory goes at the next sweep, never inside a callback
  };

  std::uint32_t slot = 0;
  /// Bumped when the slot is freed, so that old handles stop naming it.
  std::uint32_t generation = 1;
  State state = State::Free;
  bool isSequence = false;
  bool begun = false;        // left its start delay and read its start value
  bool completed = false;    // played every loop (a part of a sequence stays live after that)
  bool loopPending = false;  // a sequence ended a loop; its parts reset when the next one plays
  bool realTime = false;
  bool snapping = false;
  bool hasTarget = false;
  bool hasLink = false;
  /// The sequence this node is a part of, or null for a node the engine advances itself.
  Node* parent = nullptr;
  /// Frame count when made; the node first advances in a later frame.
  std::int64_t birthFrame = 0;

  float delay = 0.f;
  float duration = 0.f;  // one loop; for a sequence, the sum of its parts once it begins
  int loops = 1;         // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  FlashParams flash;
  std::function<float(float)> customEase;

  /// Seconds played since the first advance, start delay included.
  double cursor = 0.0;
  int loopsDone = 0;

  /// What the tween changes (kill by target); `link` only ends it when it dies.
  Ref<Object> target;
  Ref<Object> link;
  std::unique_ptr<Driver> driver;
  std::function<void()> onUpdate, onLoop, onComplete;

  // Sequences: the parts in order and where each starts within one loop.
  std::vector<Node*> children;
  std::vector<double> offsets;
};

}  // namespace engine::tween_detail

namespace engine::tween_detail {

/// Durations and delays: NaN, infinite and negative values count as 0.
inline float ValidSeconds(float seconds) {
  return seconds > 0.f && seconds < 1e30f ? seconds : 0.f;
}

}  // namespace engine::tween_detail
