#pragma once

#include <functional>

#include "engine/tween/loop_type.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_settings.h"

namespace engine {

/// Non-owning handle to a sequence: tweens played one after the other, each starting with the
/// time the previous one left over, so that one loop lasts the sum of its parts.
///   sequence = tweens.Sequence();
///   sequence.Append(pulse).Append(turn).SetLoops(1, LoopType::Incremental).OnLoop(relaunch);
/// Parts are added before the sequence first advances (the frame after it is made); the
/// sequence then owns them. A part's endless loops count as one loop inside a sequence.
/// Loops of the sequence: Restart puts every part back to its start, Yoyo plays the parts
/// backwards, Incremental goes on from where the last loop ended. Its settings are
/// TweenSettings'.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  /// Adds `tween` at the end. Refused (logged) for a tween that has already advanced, belongs
  /// to a sequence, or when this sequence has already started.
  Sequence& Append(const Tween& tween);
  /// Adds a pause of `seconds` at the end.
  Sequence& AppendInterval(float seconds);
  /// Adds a call at the end (it takes no time).
  Sequence& AppendCallback(std::function<void()> callback);

 private:
  friend class TweenEngine;
  using TweenSettings::TweenSettings;
};

}  // namespace engine
