#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

class facebookAds;
class RewardedVideoAdScene;

namespace Quorvel::ABC {
class GameManager;
}

namespace vorlix {

/// The panels over the game in "GamePlay", each named after the field that refers to it, all
/// hidden at the start. Their buttons are named after the operations they are bound to.
struct GamePlayPanels {
  engine::SceneObject* gameOver = nullptr;
  engine::SceneObject* levelComplete = nullptr;
  engine::SceneObject* rewardedScreen = nullptr;
  /// Also the rewarded-video controller's `internetMessage`.
  engine::SceneObject* messageBox = nullptr;
  /// Share cards: what the screenshot shows; each carries a shareApp, so showing it shares.
  /// The game-over card's child 1 is the label "Playing Level N.".
  engine::SceneObject* sharegameOver = nullptr;
  engine::SceneObject* shareImage2 = nullptr;
  engine::SceneObject* exitMenu = nullptr;
  /// Not a panel: the audio source of every dialog button's click.
  engine::SceneObject* btnClickSound = nullptr;
};

/// Builds the panels under the game canvas, in drawing order: the game-over and final panels,
/// the reward panel and the message box over them, the share cards, the exit menu on top.
GamePlayPanels MakeGamePlayPanels(engine::Engine& e, engine::SceneObject& canvas);

/// Gives GameManager its panels and the two ad controllers, the rewarded-video controller its
/// two panels, and binds every panel button to the operation of its name.
void WireGamePlayPanels(const GamePlayPanels& panels, Quorvel::ABC::GameManager& game,
                        facebookAds& inter, RewardedVideoAdScene& rewardConti);

}  // namespace vorlix
