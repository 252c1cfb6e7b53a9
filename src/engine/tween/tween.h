#pragma once

#include <functional>

#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"
#include "engine/tween/tween_settings.h"

namespace engine {

/// Non-owning handle to one tween or delayed call, with fluent settings:
///   tweens.MoveY(pin, -radius, 0.1f).SetEase(Ease::Linear).OnUpdate(...).OnComplete(...);
/// Settings take effect from the tween's next advance; set them in the frame the tween is made
/// (a tween first advances in the next frame). On a dead handle they do nothing. The settings
/// a sequence shares are TweenSettings'.
class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;

  /// The curve (default OutQuad). Flash curves take their parameters in the second form.
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, FlashParams flash);
  /// A caller's own curve, progress in [0, 1] to eased progress (the ease becomes
  /// INTERNAL_Custom).
  Tween& SetEase(std::function<float(float)> curve);
  /// Rounds written values to whole units.
  Tween& SetSnapping(bool snapping = true);

 private:
  friend class TweenEngine;
  using TweenSettings::TweenSettings;
};

}  // namespace engine
