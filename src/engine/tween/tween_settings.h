#pragma once

#include <functional>

#include "engine/tween/loop_type.h"
#include "engine/tween/tween_handle.h"

namespace engine {

class Object;
class Sequence;
class Tween;

/// The fluent settings that a tween and a sequence share, each returning the handle it was
/// called on (`Self`: Tween or Sequence, the only two). Settings take effect from the next
/// advance; set them in the frame the handle is made (it first advances in the next frame).
/// On a dead handle they do nothing.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  TweenSettings() = default;

  /// Seconds to wait before the first loop; a tween reads its start value when it ends.
  Self& SetDelay(float seconds);
  /// `loops` plays (-1: endless), each starting as `type` says. Unset: plays once.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Real (unscaled) time instead of scaled game time (a sequence's parts follow its clock).
  Self& SetRealTime(bool realTime = true);
  /// Also ends it quietly when `owner` is destroyed (for callbacks that use the owner).
  Self& SetLink(Object& owner);
  /// After every update, once the values are written.
  Self& OnUpdate(std::function<void()> callback);
  /// At the end of every loop (of a sequence: of the whole sequence), the last one included.
  Self& OnLoop(std::function<void()> callback);
  /// After the last loop's callback, or when killed with completion.
  Self& OnComplete(std::function<void()> callback);

 protected:
  using TweenHandle::TweenHandle;

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

extern template class TweenSettings<Tween>;
extern template class TweenSettings<Sequence>;

}  // namespace engine
