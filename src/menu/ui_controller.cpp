/*
 * Moves two groups of panel elements and an in-game score between their resting place, local
 * coordinate 0, and a place two canvas sizes away. DOAnimIN and DOAnimOUT get a pair of callbacks
 * from BothGroups and pass one to each group; AnimateGroup starts a staggered tween per element
 * and runs the group's callback after the last completion. The second group to finish raises the
 * end event. Layout components are switched off before elements are placed, and the static score
 * operations need OnCreate to have set the shared instance.
 */
#include "menu/ui_controller.h"

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/engine.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvel::UI {

namespace {

// All five are in seconds; the steps are multiplied by an element's index to stagger the starts.
constexpr float kDuration = 0.5f;
constexpr float kInDelay = 0.5f;
constexpr float kInStep = 0.1f;
constexpr float kOutDelay = 0.1f;
constexpr float kOutStep = 0.03f;

// Element 3 waits 0.5 + 0.1 * 3 = 0.8 s on the way in and arrives at 1.3 s.
float InDelay(int i) {
  return kInDelay + kInStep * static_cast<float>(i);
}
// Element 3 waits 0.1 + 0.03 * 3 = 0.19 s on the way out and is gone at 0.69 s.
float OutDelay(int i) {
  return kOutDelay + kOutStep * static_cast<float>(i);
}
/// The side an element of the side group comes from and leaves to: left for even places.
// H and W for an element: the size of the screen-space canvas it lies on, in that canvas's
// own units (the game area in reference units), so that 2H above or 2W aside is out of view at
// every size of the game area; local positions are in those units. Off a canvas: the screen's
// pixels.
glm::vec2 CanvasSize(engine::Engine& e, const engine::Transform& t) {
  const glm::vec2 screen{static_cast<float>(e.screen().width),
                         static_cast<float>(e.screen().height)};
  const engine::Canvas* root = nullptr;
  // The walk continues to the top of the hierarchy and overwrites root at each canvas found, so a
  // nested canvas gives way to the outermost one.
  for (const engine::Transform* p = &t; p; p = p->parent())
    if (auto* c = p->object().GetComponent<engine::Canvas>()) root = c;
  if (!root || root->renderMode != engine::Canvas::RenderMode::ScreenSpace) return screen;
  // Dividing pixels by the scale gives canvas units: 1000 pixels at a scale of 0.5 are 2000 units.
  // A scale of 0 or less skips the division and keeps the pixels.
  const float scale = engine::CanvasScaleFor(screen, root->referenceResolution);
  return scale > 0.f ? screen / scale : screen;
}

// The sign multiplies the distance 2W: with W = 800, place 0 lies at x = -1600 and place 1 at x =
// 1600.
float Side(int i) {
  return i % 2 == 0 ? -1.f : 1.f;
}

// The whole position is read and written back, so the x and z set elsewhere survive.
void SetLocalY(engine::Transform& t, float y) {
  glm::vec3 p = t.localPosition();
  p.y = y;
  t.SetLocalPosition(p);
}
void SetLocalX(engine::Transform& t, float x) {
  glm::vec3 p = t.localPosition();
  p.x = x;
  t.SetLocalPosition(p);
}

/// The two flags of one in or out call: which of its groups have finished.
struct Finished {
  bool top = false;
  bool sides = false;
};

}  // namespace

engine::Ref<UIController> UIController::self;

void UIController::OnCreate() {
  DesactivateUIFitter();
  // With several controllers the latest one created takes over the static score operations.
  self = this;
  SetInGameScoreOut();
}

// ---- Scores -------------------------------------------------------------------------------

void UIController::SetScore(int score) {
  UIController& ui = *self;
  engine::Text& text = *ui.scoreIngame;
  text.SetText(std::to_string(score));
  engine::TweenEngine::Of(ui.engine()).Kill(text.transform());
  // Back to 1 before a new pulse: one cut short could leave the text at, say, 1.2, and the next
  // yoyo would return to that size.
  text.transform().SetLocalScale(glm::vec3(1.f));
  if (score == 0) return;
  // Two yoyo loops are one trip out and one back, 0.6 s in all.
  engine::TweenEngine::Of(ui.engine())
      .ScaleTo(text.transform(), glm::vec3(1.5f, 1.5f, 0.f), 0.3f)
      .SetEase(engine::Ease::InBack)
      .SetLoops(2, engine::LoopType::Yoyo);
}

void UIController::SetUIBestScore(int point) {
  self->SetBestText(point);
}

void UIController::SetUILastScore(int point) {
  self->SetLastText(point);
}

void UIController::SetBestText(int point) {
  textBest->SetText("Best\n " + std::to_string(point));
}

void UIController::SetLastText(int point) {
  textLast->SetText("Last\n " + std::to_string(point));
}

void UIController::SetInGameScoreOut() {
  engine::Transform& score = scoreIngame->transform();
  // A move still running would go on writing y and undo the placement below.
  engine::TweenEngine::Of(engine()).Kill(score);
  SetLocalY(score, 2.f * CanvasSize(engine(), score).y);
}

void UIController::DOAnimInScoreInGame() {
  // Placing the score first gives each drop the same start, even when the score is already at 0;
  // it lands 0.5 + 0.5 = 1 s after the call.
  SetInGameScoreOut();
  engine::TweenEngine::Of(engine())
      .LocalMoveY(scoreIngame->transform(), 0.f, kDuration)
      .SetDelay(kInDelay)
      .SetLink(*this);
}

// ---- Layout components --------------------------------------------------------------------

void UIController::DesactivateUIFitter() {
  for (const auto& group : layoutGroupToDesactivateAtStart) group->set_enabled(false);
  for (const auto& fitter : contentSizeFitterToDesactivateAtStart) fitter->set_enabled(false);
  for (const auto& element : layoutElementToDesactivate) element->set_enabled(false);
}

// ---- In and out ---------------------------------------------------------------------------

void UIController::BothGroups(engine::UIEvent<>& end, Callback& top, Callback& sides) {
  // The flags belong to this call alone: two calls never share them.
  auto finished = std::make_shared<Finished>();
  // Both callbacks share one Finished, which lives as long as either of them. If the top group
  // ends at 1.2 s and the sides at 1.4 s, the first sets its flag and finds the other false, and
  // the second raises the event. The event is held by reference, so it must outlive the tweens;
  // the callers pass members of this component.
  top = [finished, &end] {
    finished->top = true;
    if (finished->sides) {
      *finished = {};
      end.Invoke();
    }
  };
  sides = [finished, &end] {
    finished->sides = true;
    if (finished->top) {
      *finished = {};
      end.Invoke();
    }
  };
}

void UIController::DOAnimIN() {
  DesactivateUIFitter();
  // Listeners hear of the start before any element has been moved to its outer place.
  OnUIAnimInStart.Invoke();
  Callback top, sides;
  BothGroups(OnUIAnimInEnd, top, sides);
  AnimateINFromTop(std::move(top));
  AnimateINHorizontaly(std::move(sides));
}

void UIController::DOAnimOUT() {
  // The score's entry overlaps the panels' exit: both are started by this one call.
  DOAnimInScoreInGame();
  OnUIAnimOutStart.Invoke();
  Callback top, sides;
  BothGroups(OnUIAnimOutEnd, top, sides);
  AnimateOUTFromTop(std::move(top));
  AnimateOUTHorizontaly(std::move(sides));
}

void UIController::AnimateGroup(const std::vector<engine::Ref<engine::RectTransform>>& group,
                                const Place& place, const Start& start, Callback callback) {
  if (group.empty()) return;
  // The count belongs to this call; the callback runs when it reaches the group's size.
  auto completed = std::make_shared<std::size_t>(0);
  // Each tween's completion handler holds this same callback, so it stays alive until the last
  // handler is released.
  auto done = std::make_shared<Callback>(std::move(callback));
  const std::size_t size = group.size();
  for (std::size_t i = 0; i < size; ++i) {
    engine::RectTransform& element = *group[i];
    const int index = static_cast<int>(i);
    // Placing comes before the tween is made, so an element waits out its delay out of view.
    if (place) place(element, index);
    // The count, not the index, decides: in a group of three the third completion runs the
    // callback, whichever element it belongs to.
    start(element, index).SetLink(*this).OnComplete([completed, done, size] {
      if (++*completed == size) (*done)();
    });
  }
}

void UIController::AnimateINFromTop(Callback callback) {
  DesactivateUIFitter();
  auto& tweens = engine::TweenEngine::Of(engine());
  AnimateGroup(
      toAnimateFromTop,
      [this](engine::RectTransform& t, int) { SetLocalY(t, 2.f * CanvasSize(engine(), t).y); },
      [&tweens](engine::RectTransform& t, int i) {
        return tweens.LocalMoveY(t, 0.f, kDuration).SetDelay(InDelay(i));
      },
      std::move(callback));
}

void UIController::AnimateINHorizontaly(Callback callback) {
  // Capturing this by reference is sound because AnimateGroup calls the start function before it
  // returns and does not keep it.
  auto& tweens = engine::TweenEngine::Of(engine());
  AnimateGroup(
      toAnimateHorizontaly,
      [this](engine::RectTransform& t, int i) {
        SetLocalX(t, Side(i) * 2.f * CanvasSize(engine(), t).x);
      },
      [&tweens](engine::RectTransform& t, int i) {
        return tweens.LocalMoveX(t, 0.f, kDuration).SetDelay(InDelay(i));
      },
      std::move(callback));
}

void UIController::AnimateOUTFromTop(Callback callback) {
  auto& tweens = engine::TweenEngine::Of(engine());
  // The empty braces make a Place that tests false, so AnimateGroup skips the placing step.
  AnimateGroup(
      toAnimateFromTop, {},
      [this, &tweens](engine::RectTransform& t, int i) {
        return tweens.LocalMoveY(t, 2.f * CanvasSize(engine(), t).y, kDuration)
            .SetDelay(OutDelay(i));
      },
      std::move(callback));
}

void UIController::AnimateOUTHorizontaly(Callback callback) {
  auto& tweens = engine::TweenEngine::Of(engine());
  AnimateGroup(
      toAnimateHorizontaly, {},
      [this, &tweens](engine::RectTransform& t, int i) {
        // The same Side sign as on the way in sends an element back to the side it came from.
        return tweens.LocalMoveX(t, Side(i) * 2.f * CanvasSize(engine(), t).x, kDuration)
            .SetDelay(OutDelay(i));
      },
      std::move(callback));
}

}  // namespace Quorvel::UI
