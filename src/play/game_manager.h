#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "base/game_session.h"
#include "base/scene_helper.h"
#include "dialogs/dialog_button.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"

namespace engine {
class SceneObject;
class Text;
class Transform;
}  // namespace engine

class facebookAds;
class RewardedVideoAdScene;

namespace Quorvel::ABC {

class DotManager;
class Level;

/// The level controller of the game scene: prepares the pin pool, builds a level attempt (rim
/// pins, the numbered column, the endless rotation of the rim), fires pins on taps and plays
/// the fail and success sequences, announcing them through four events of the game's session.
///
/// Its other half serves the scene's dialogs: the buttons of the game-over, reward and final
/// panels, the message box, the share cards and the exit menu (each one a click sound, a
/// routine named after it, a wait in game time, one action); the interstitial after every
/// third completed level and the Back key, checked every frame; pause and quit.
/// The dialog routines run on this object (its DialogRoutines), so hiding a panel does not end
/// them, and each press starts its own. The level build and a failed attempt's animation stop
/// this component's own routines, but a press on a dialog button that was shown and enabled
/// is never lost to them: its routine acts after its wait.
///
/// Flags: `isGameOver` is true from creation and during a build until the attempt is in play,
/// and again from an outcome until the next build; `playerCanShoot` is false while a pin
/// flies. They are the only guards between taps, contacts and tween callbacks, all of which
/// run on the main thread.
class GameManager : public SceneHelper {
 public:
  using SuccessStart = GameEvents::Outcome;
  using SuccessComplete = GameEvents::Outcome;
  using FailStart = GameEvents::Outcome;
  using FailComplete = GameEvents::Outcome;
  using Handler = engine::Delegate<GameEvents::Outcome>;

  // The four outcome events are members of the engine's GameSession (base/game_session.h);
  // these are their owner's operations.
  static void SubscribeSuccessStart(engine::Engine& e, Handler h) {
    GameSession::Of(e).OnSuccessStart.Subscribe(h);
  }
  static void UnsubscribeSuccessStart(engine::Engine& e, Handler h) {
    GameSession::Of(e).OnSuccessStart.Unsubscribe(h);
  }
  static void SubscribeSuccessComplete(engine::Engine& e, Handler h) {
    GameSession::Of(e).OnSuccessComplete.Subscribe(h);
  }
  static void UnsubscribeSuccessComplete(engine::Engine& e, Handler h) {
    GameSession::Of(e).OnSuccessComplete.Unsubscribe(h);
  }
  static void SubscribeFailStart(engine::Engine& e, Handler h) {
    GameSession::Of(e).OnFailStart.Subscribe(h);
  }
  static void UnsubscribeFailStart(engine::Engine& e, Handler h) {
    GameSession::Of(e).OnFailStart.Unsubscribe(h);
  }
  static void SubscribeFailComplete(engine::Engine& e, Handler h) {
    GameSession::Of(e).OnFailComplete.Subscribe(h);
  }
  static void UnsubscribeFailComplete(engine::Engine& e, Handler h) {
    GameSession::Of(e).OnFailComplete.Unsubscribe(h);
  }

  /// Seconds of a shot's flight up to the rim.
  static constexpr float kShotDuration = 0.1f;
  /// Seconds of game time between a dialog button's click and its action.
  static constexpr float kDialogWait = 0.3f;
  static constexpr float kExitMenuWait = 0.5f;
  /// The line pulse at the start of every turn: loops of one step from LINE_WIDHT to 18.
  static constexpr int kPulseLoops = 6;
  static constexpr float kPulseStep = 0.2f;

  // Scene-set references and state, in the order the class has always had them.
  engine::Ref<engine::Text> textNumLevel;
  bool playerCanShoot = false;
  bool isSuccess = false;
  bool isGameOver = true;
  engine::Ref<engine::Transform> CircleTransform;
  engine::Ref<engine::Transform> CircleBorder;
  engine::Ref<engine::Text> lifeCount;
  engine::Ref<engine::SceneObject> gameOver;
  engine::Ref<engine::SceneObject> inputTouch;
  engine::Ref<engine::SceneObject> messageBox;
  engine::Ref<engine::SceneObject> btnClickSound;
  engine::Ref<engine::SceneObject> sharegameOver;
  /// The game-over share card's line, which its share button rewrites with the level count.
  engine::Ref<engine::Text> sharegameOverLine;
  engine::Ref<engine::SceneObject> shareImage2;
  engine::Ref<engine::SceneObject> DotTemplate;
  engine::Ref<engine::SceneObject> rewardedScreen;
  engine::Ref<engine::SceneObject> exitMenu;
  engine::Ref<facebookAds> inter;
  engine::Ref<RewardedVideoAdScene> rewardConti;
  /// The level in play, as the session holds it.
  int Level() const;
  /// Writes the number into the level label (the session holds the number itself).
  void SetLevel(int level);

  /// Builds and starts the attempt of `level`; raised through CanvasManager's CreateGame.
  void CreateGame(int level);
  /// A pin from the pool, under the circle's centre object.
  engine::SceneObject* SpawnDot();
  void DespawnAll();
  /// The fail sequence (a pin touched another).
  void AnimationCameraGameOver();
  /// The success sequence (the last pin landed).
  void AnimationCameraSuccess();

  // The dialogs' buttons, each bound to the button of the same name.
  /// Game over: to the main menu, recording that the level was left.
  void onMainMenuClick();
  /// Game over: the share card, with the level on it.
  void onshareGameOverClick();
  /// Final panel: to the main menu, recording nothing.
  void LevelCompleteonMainMenuClick();
  /// Final panel: its share card.
  void LevelCompleteonShareClick();
  /// Message box: hides it.
  void OnmessageBoxClick();
  /// Game over: asks for a rewarded video at once (or the message box, when none is loaded).
  void toGetLife();
  /// Reward panel: the continue with two lives.
  void OnRewardedBtnClick();
  /// Exit menu: to the main menu.
  void OnexitMenuYESClick();
  /// Exit menu: hides both share cards and itself.
  void OnexitMenuNOClick();
  /// The success sequence when `success`; the scene calls it from nowhere.
  void OnReawardedVideoSuccess(bool success);

  /// The rim's current turn as LaunchRotateCircle planned it: from `launchTime` (scaled time
  /// of the frame that launched it), the rim rests for `pulse` seconds (the line pulse), then
  /// turns from `from` to `to` degrees in `duration` seconds along `ease`.
  struct RimTurn {
    double launchTime = 0;
    float pulse = 0;
    float from = 0;
    float to = 0;
    float duration = 0;
    engine::Ease ease = engine::Ease::Linear;

    /// The rim's angle at scaled time `t` as planned (degrees, not normalised), or nothing
    /// past the end of the turn, where the next turn's random angle is not yet drawn.
    std::optional<float> AngleAt(double t) const;
  };

  // Read by the bot and the tests.
  const RimTurn& rimTurn() const { return rimTurn_; }
  const std::vector<engine::Ref<DotManager>>& waitingDots() const { return Dots; }
  const Quorvel::ABC::Level* currentLevel() const { return LEVEL; }
  const engine::Sequence& rotation() const { return sequence; }
  float sizeDotValue() const { return sizeDot; }
  float positionTouchBorder() const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;

 private:
  /// Taps and level builds, heard while enabled.
  void ListenToTheScene(bool on);
  void PreparePoolDots();
  void CreateDotOnCircle();
  void CreateListDots();
  void PositioningDotsToShoot();
  /// The world y of the column's slot `slot` (0 the top one, the next to fly).
  float ColumnSlotY(std::size_t slot) const;
  void LaunchRotateCircle();
  void OnTouch(glm::vec2 touchPos);
  void ShootDot(engine::Ref<DotManager> d);
  /// What the reward panel's button does after its wait: two lives, touch on, panels hidden.
  void ContinueWithTwoLives();
  /// Waits 1 s, then requests an interstitial; started by no button of the scene.
  engine::Routine waitforShow();

  float sizeDot = 0.f;
  std::vector<engine::Ref<DotManager>> Dots;
  engine::Sequence sequence;
  const Quorvel::ABC::Level* LEVEL = nullptr;
  RimTurn rimTurn_;
  /// Where the dialog buttons' routines run: the level's build and the fail stop this
  /// component's routines, never a press the player made on a dialog (made in OnCreate).
  engine::Ref<DialogRoutines> dialogs_;
};

}  // namespace Quorvel::ABC
