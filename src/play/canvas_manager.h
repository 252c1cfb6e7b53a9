#pragma once

#include "base/game_session.h"
#include "base/scene_helper.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class Button;
class GridLayoutGroup;
class SceneObject;
class Text;
}  // namespace engine

namespace Quorvel::ABC {

class InputTouch;

/// The game scene's canvas: drives the sequence of levels and serves the intro screen.
/// It starts the level last played one frame after play is pressed, turns each outcome of
/// GameManager into the next level (with a sideways camera slide) or a replay, keeps the level
/// and lives labels and the saved level keys, writes achievement marks at fixed level counts,
/// and shows the final panel from level count 250 on. Levels are started through the game's
/// session (GameSession::PlayLevel), which saves them and raises CreateGame.
class CanvasManager : public SceneHelper {
 public:
  /// The level count whose completion ends a run with the final panel: what a player gets of
  /// the generated levels.
  static constexpr int kFinalLevelCount = 250;

  using CreateGame = GameEvents::CreateGameHandler;
  // The event is a member of the engine's GameSession; these are its owner's operations.
  static void SubscribeCreateGame(engine::Engine& e, engine::Delegate<CreateGame> h) {
    GameSession::Of(e).CreateGame.Subscribe(h);
  }
  static void UnsubscribeCreateGame(engine::Engine& e, engine::Delegate<CreateGame> h) {
    GameSession::Of(e).CreateGame.Unsubscribe(h);
  }

  // Scene-set references.
  engine::Ref<engine::Text> m_levelText;
  engine::Ref<engine::SceneObject> IntroMenuGO;
  engine::Ref<engine::SceneObject> levelComplete;
  engine::Ref<engine::Button> buttonSetting;
  engine::Ref<engine::Button> buttonSoundIntro;
  engine::Ref<engine::Button> buttonPlayIntro;
  engine::Ref<engine::SceneObject> centerCircle;
  engine::Ref<InputTouch> block;  // no code reads it
  engine::Ref<engine::Text> lifeCount;

  /// Starts the routine StartTheGameCorout: one frame later the level last played is built.
  void StartTheGame();
  /// Available to a leaderboard button of the scene; the game scene has nothing to show.
  void OnClickedOpenLeaderboard() {}

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// GameManager's four outcome events, heard while enabled.
  void ListenToOutcomes(bool on);
  engine::AudioSource* music();
  int maxLevel() const;
  /// The level last played, as saved ("LEVEL_PLAYED"): where a game starts.
  int lastLevel() const;
  /// The level in play, as the session holds it.
  int levelInPlay() const;

  engine::Routine StartTheGameCorout();
  void PlayLevel(int level);
  void SetLevelText(int level);
  void AchieUnlock();
  void PlayNextLevel();
  void ReplayCurrentLevel(int level);
  void OnClickedButtonNextLevel() { PlayNextLevel(); }
  void OnClickedButtonPreviousLevel();
  void ShowButtonUnlock() {}

  // Outcome handlers of GameManager's four events.
  void OnSuccessStart() {}
  void OnSuccessComplete();
  void OnFailStart() {}
  void OnFailComplete();

  // The intro screen's buttons.
  void SetButtons();
  void OnPlayClicked();
  void OnClickedSound();
  void OnClickedSetting();
  void OnClickedLike();
  void OnClickedShare();
  void OnClickedMoreGame();
  void OnClickedRate() {}
  void ButtonLogic() {}
  void SetButtonActive(engine::Button& b, bool isActive);
  /// Slides the camera to `out`, jumps to `in`, builds `level`, and slides back to 0.
  void SlideToLevel(float out, float in, int level);
  void ShowSoundState(bool on);

  engine::Ref<engine::AudioSource> _music;
  int Achie = 0;
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
};

}  // namespace Quorvel::ABC
