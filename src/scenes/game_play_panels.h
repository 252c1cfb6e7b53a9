#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

class facebookAds;
class RewardedVideoAdScene;

namespace Quorvel::ABC {
class CanvasManager;
class GameManager;
}  // namespace Quorvel::ABC

namespace vorlix {

/// The components of "GamePlay" that show, hide and fill its panels, and whose operations the
/// panels' buttons call; and the audio source of every button's click.
struct GamePlayPanelTargets {
  Quorvel::ABC::GameManager& game;
  Quorvel::ABC::CanvasManager& canvasManager;
  facebookAds& inter;
  RewardedVideoAdScene& rewardConti;
  engine::SceneObject& clickSound;
};

/// The audio source of every dialog button's click: the object "btnClickSound".
engine::SceneObject& MakeClickSound(engine::Engine& e);

/// Builds the panels over the game under its canvas, in drawing order (the game-over and final
/// panels, the reward panel and the message box over them, the share cards, the exit menu on
/// top), each named after the field that refers to it and hidden at the start, each button
/// named after and bound to the operation it calls; and hands every panel to the fields that
/// refer to it: GameManager's (with the click sound and the two ad controllers), the canvas's
/// final panel, and the rewarded-video controller's reward panel and message box.
void MakeGamePlayPanels(engine::Engine& e, engine::SceneObject& canvas,
                        GamePlayPanelTargets targets);

}  // namespace vorlix
