#pragma once

#include <functional>

#include "base/scene_helper.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Quorvel::ABC {

/// The intro canvas's two animations: a hider panel ("PanelHidder") that slides over or away
/// from the content ("Container"), and a fade of the whole canvas. The opening (at the first
/// update) fades in covered and then uncovers; play covers, fades out and calls back.
///
/// W is the hider's own width, read when each step runs; the hider is "at 0" over the content
/// and "at W" beside it. Fades are per-frame routines on scaled time, slides are linear tweens
/// on scaled time: all stand still while the time scale is 0. Nothing guards against
/// overlapping transitions: each runs its own tweens and fades.
class IntroMenu : public SceneHelper {
 public:
  using Callback = std::function<void()>;

  float fadeDuration = 0.2f;
  float hidderAnimDuration = 0.5f;

  void AnimationIntroToGame(Callback callback);
  void AnimationGameToIntro(Callback callback);
  /// Starts DoLerpAlpha as a routine on this component and returns at once.
  void DoFade(engine::CanvasGroup& c, float from, float to, float time, Callback callback);
  engine::Routine DoLerpAlpha(engine::Ref<engine::CanvasGroup> c, float from, float to, float time,
                              Callback callback);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  float HidderWidth() const;
  void PutHidder(float x);
  /// Slides the hider's local x to `x` in hidderAnimDuration, linear, then calls `done`.
  void SlideHidder(float x, Callback done);

  engine::Ref<engine::RectTransform> panelHidder;
  engine::Ref<engine::RectTransform> container;
  engine::Ref<engine::CanvasGroup> canvasGroup;
};

/// Keeps its object turning clockwise at 36 degrees a second, without end, from 0.1 s after it
/// is enabled. Disabling it drops a pending start but leaves a started turn running.
class RotateIntroButtons : public engine::Component {
 protected:
  void OnEnable() override { StartRoutine(DoRotate()); }
  void OnDisable() override { StopAllRoutines(); }

 private:
  engine::Routine DoRotate();
};

}  // namespace Quorvel::ABC
