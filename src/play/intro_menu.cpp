/*
 * Plays the intro's transitions as chains of callbacks: a fade is a coroutine, a slide is a tween,
 * and the end of one starts the next. OnCreate has to fill the canvas group and both panels first,
 * since the transitions work on them directly. A transition sets alpha, hider position and content
 * visibility itself, so it does not rely on where the previous one ended. The lambdas hold a Ref
 * to the component and end the chain if it is gone, in which case the caller's callback does not
 * run.
 */
#include "play/intro_menu.h"

#include <algorithm>

#include "base/game_session.h"
#include "engine/core/engine.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Quorvel::ABC {

void IntroMenu::OnCreate() {
  auto* canvas = GetComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->pixelPerfect = false;
  canvas->sortingOrder = 100;
  canvasGroup = GetComponent<engine::CanvasGroup>();
  panelHidder = object().FindChild("PanelHidder")->transformAs<engine::RectTransform>();
  container = object().FindChild("Container")->transformAs<engine::RectTransform>();
  // Comes last, so the object handed over already has its panels resolved.
  GameSession::Of(engine()).IntroMade(object());
}

float IntroMenu::HidderWidth() const {
  return panelHidder->rectSize().x;
}

void IntroMenu::PutHidder(float x) {
  panelHidder->SetLocalPosition({x, 0.f, 0.f});
}

void IntroMenu::SlideHidder(float x, Callback done) {
  engine::TweenEngine::Of(engine())
      .LocalMoveX(*panelHidder, x, hidderAnimDuration)
      .SetEase(engine::Ease::Linear)
      .OnComplete(std::move(done));
}

void IntroMenu::OnStart() {
  PutHidder(0.f);
  container->object().SetActive(false);
  engine::Ref<IntroMenu> self = this;
  DoFade(*canvasGroup, 0.f, 1.f, fadeDuration, [self] {
    if (!self) return;
    self->container->object().SetActive(true);
    self->SlideHidder(self->HidderWidth(), [self] {
      // The slide's target was fixed when it began; reading the width again corrects the resting
      // place if the panel was resized meanwhile.
      if (self) self->PutHidder(self->HidderWidth());
    });
  });
}

void IntroMenu::AnimationIntroToGame(Callback callback) {
  canvasGroup->SetAlpha(1.f);
  container->object().SetActive(true);
  PutHidder(HidderWidth());
  engine::Ref<IntroMenu> self = this;
  SlideHidder(0.f, [self, callback = std::move(callback)] {
    if (!self) return;
    // The content goes off only once the hider covers it, so it does not vanish in view.
    self->container->object().SetActive(false);
    self->DoFade(*self->canvasGroup, 1.f, 0.f, self->fadeDuration, callback);
  });
}

void IntroMenu::AnimationGameToIntro(Callback callback) {
  canvasGroup->SetAlpha(0.f);
  PutHidder(0.f);
  container->object().SetActive(false);
  engine::Ref<IntroMenu> self = this;
  DoFade(*canvasGroup, 0.f, 1.f, fadeDuration, [self, callback = std::move(callback)] {
    if (!self) return;
    self->container->object().SetActive(true);
    self->SlideHidder(self->HidderWidth(), [self, callback] {
      if (!self) return;
      self->PutHidder(self->HidderWidth());
      // Runs after both fade and slide, about 0.7 s with the default durations.
      if (callback) callback();
    });
  });
}

void IntroMenu::DoFade(engine::CanvasGroup& c, float from, float to, float time,
                       Callback callback) {
  StartRoutine(DoLerpAlpha(&c, from, to, time, std::move(callback)));
}

engine::Routine IntroMenu::DoLerpAlpha(engine::Ref<engine::CanvasGroup> c, float from, float to,
                                       float time, Callback callback) {
  float timer = 0.f;
  c->SetAlpha(from);
  // With time 0.2 and frames of 0.15 s, t is 0.75, then 1 (clamped from 1.5), and the loop ends a
  // frame later.
  while (timer <= time) {
    timer += engine().time().deltaTime;
    // A zero or negative time counts as done: the fraction is clamped, never divided by zero.
    const float t = time > 0.f ? std::clamp(timer / time, 0.f, 1.f) : 1.f;
    if (c) c->SetAlpha(from + (to - from) * t);
    co_await engine::NextFrame{};
  }
  if (c) c->SetAlpha(to);
  if (callback) callback();
}

engine::Routine RotateIntroButtons::DoRotate() {
  co_await engine::WaitSeconds{0.1f};
  engine::TweenEngine::Of(engine())
      .RotateTo(transform(), {0.f, 0.f, -360.f}, 10.f, engine::RotateMode::FullAngle)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
}

}  // namespace Quorvel::ABC
