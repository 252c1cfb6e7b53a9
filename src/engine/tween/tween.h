#pragma once

#include <functional>

#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"
#include "engine/tween/tween_handle.h"

namespace engine {

class Object;

/// Non-owning handle to one tween or delayed call, with fluent settings:
///   tweens.MoveY(pin, -radius, 0.1f).SetEase(Ease::Linear).OnUpdate(...).OnComplete(...);
/// Settings take effect from the tween's next advance; set them in the frame the tween is made
/// (a tween first advances in the next frame). On a dead handle they do nothing.
class Tween : public TweenHandle {
 public:
  Tween() = default;

  /// The curve (default OutQuad). Flash curves take their parameters in the second form.
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, FlashParams flash);
  /// A caller's own curve, progress in [0, 1] to eased progress (the ease becomes
  /// INTERNAL_Custom).
  Tween& SetEase(std::function<float(float)> curve);
  /// Seconds to wait before the first loop; the start value is read when it ends.
  Tween& SetDelay(float seconds);
  /// `loops` plays (-1: endless), each starting as `type` says. Unset: plays once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Rounds written values to whole units.
  Tween& SetSnapping(bool snapping = true);
  /// Real (unscaled) time instead of scaled game time.
  Tween& SetRealTime(bool realTime = true);
  /// Also ends the tween quietly when `owner` is destroyed (for tweens whose callbacks use it).
  Tween& SetLink(Object& owner);
  /// After every update of the tween, once the value is written.
  Tween& OnUpdate(std::function<void()> callback);
  /// At the end of every loop, the last one included.
  Tween& OnLoop(std::function<void()> callback);
  /// After the last loop's callback, or when killed with completion.
  Tween& OnComplete(std::function<void()> callback);

 private:
  friend class TweenEngine;
  using TweenHandle::TweenHandle;
};

}  // namespace engine
