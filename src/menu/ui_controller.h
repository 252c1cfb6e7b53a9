#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_event.h"

namespace engine {
class ContentSizeFitter;
class LayoutElement;
class LayoutGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvel::UI {

/// Animates a screen's panels in and out: one group drops in from above and leaves upward, a
/// second slides in from the sides (from the left for even places in its list, the right for
/// odd ones) and leaves the same way; each element starts a little after the one before it.
/// It also keeps an in-game score that flies in from above and pulses on change, and a
/// best-score text. Its four events, raised at the start and the end of each in and out
/// animation, are wired in the scene; so are its public operations: no game code calls it.
///
/// H and W are the height and width of the screen-space canvas an element lies on, in the
/// canvas's own units (the units of the local positions they are applied to), read when a step
/// runs: 2H above or 2W aside is out of view at every size of the game area. Off a canvas they
/// are the screen's pixels. Every tween runs on scaled time with the default ease. An End event is
/// raised once, when the later of the two groups finishes; a group whose list is empty, or one
/// of whose tweens is killed before it ends, never finishes, and its End event never comes.
class UIController : public engine::Component {
 public:
  /// Each a parameterless event whose listeners the scene wires.
  class OnUIAnimInStartHandler : public engine::UIEvent<> {};
  class OnUIAnimInEndHandler : public engine::UIEvent<> {};
  class OnUIAnimOUTStartHandler : public engine::UIEvent<> {};
  class OnUIAnimOUTEndHandler : public engine::UIEvent<> {};

  // Scene-set; the texts and the event objects are used without a test, the lists may be empty.
  engine::Ref<engine::Text> scoreIngame;
  std::vector<engine::Ref<engine::LayoutGroup>> layoutGroupToDesactivateAtStart;
  std::vector<engine::Ref<engine::ContentSizeFitter>> contentSizeFitterToDesactivateAtStart;
  std::vector<engine::Ref<engine::LayoutElement>> layoutElementToDesactivate;
  std::vector<engine::Ref<engine::RectTransform>> toAnimateFromTop;
  std::vector<engine::Ref<engine::RectTransform>> toAnimateHorizontaly;
  engine::Ref<engine::Text> textLast;
  engine::Ref<engine::Text> textBest;
  OnUIAnimInStartHandler OnUIAnimInStart;
  OnUIAnimInEndHandler OnUIAnimInEnd;
  OnUIAnimOUTStartHandler OnUIAnimOutStart;
  OnUIAnimOUTEndHandler OnUIAnimOutEnd;

  // On the most recently created UIController, alive: with none, or only a destroyed one, they
  // stop the program with a message (a missing object).
  /// Shows `score` and, unless it is 0, pulses it: scale 1.5 and back, 0.3 s each way, InBack.
  static void SetScore(int score);
  static void SetUIBestScore(int point);
  static void SetUILastScore(int point);

  /// "Best\n " and the number: the word on one line, a space and the number on the next.
  void SetBestText(int point);
  /// "Last\n " and the number, in `textLast`, laid out as the best score.
  void SetLastText(int point);
  /// Puts the in-game score above the screen (stopping its tweens) and drops it to 0 in 0.5 s
  /// after a delay of 0.5 s.
  void DOAnimInScoreInGame();
  /// Switches the layout components off, raises OnUIAnimInStart and brings both groups in from
  /// their out places; element i starts after 0.5 + 0.1 i s and takes 0.5 s.
  void DOAnimIN();
  /// Flies the in-game score in, raises OnUIAnimOutStart and takes both groups out from where
  /// they are; element i starts after 0.1 + 0.03 i s and takes 0.5 s.
  void DOAnimOUT();

 protected:
  void OnCreate() override;

 private:
  using Callback = std::function<void()>;

  void SetInGameScoreOut();
  void DesactivateUIFitter();
  void AnimateINFromTop(Callback callback);
  void AnimateINHorizontaly(Callback callback);
  void AnimateOUTFromTop(Callback callback);
  void AnimateOUTHorizontaly(Callback callback);
  /// Starts one tween per element of `group` (after `place`, when given, puts it at its start);
  /// `callback` runs once, when the last of them completes; never for an empty group.
  using Place = std::function<void(engine::RectTransform&, int index)>;
  using Start = std::function<engine::Tween(engine::RectTransform&, int index)>;
  void AnimateGroup(const std::vector<engine::Ref<engine::RectTransform>>& group,
                    const Place& place, const Start& start, Callback callback);
  /// Raises `end` once both of a call's groups have finished.
  void BothGroups(engine::UIEvent<>& end, Callback& top, Callback& sides);

  /// The most recently created UIController; process-wide, as its static score operations
  /// reach it without being given a scene. Never cleared: it tests false once destroyed.
  static engine::Ref<UIController> self;
};

}  // namespace Quorvel::UI
