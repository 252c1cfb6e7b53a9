#pragma once

#include "engine/core/ref.h"

namespace engine {
class Engine;
class SceneObject;
class Text;
}  // namespace engine

class facebookAds;
class RewardedVideoAdScene;

namespace Quorvel::ABC {
class GameManager;
}

namespace vorlix {

/// What the panels of "GamePlay" are bound to: the level controller whose operations their
/// buttons call, and the audio source of every button's click.
struct GamePlayPanelTargets {
  Quorvel::ABC::GameManager& game;
  engine::SceneObject& clickSound;
};

/// The panels over the game in "GamePlay", each named after the field that refers to it, all
/// hidden at the start. Their buttons are named after the operations they call.
struct GamePlayPanels {
  engine::Ref<engine::SceneObject> gameOver;
  engine::Ref<engine::SceneObject> levelComplete;
  engine::Ref<engine::SceneObject> rewardedScreen;
  /// Also the rewarded-video controller's `internetMessage`.
  engine::Ref<engine::SceneObject> messageBox;
  /// Share cards: what the screenshot shows; each carries a shareApp, so showing it shares.
  engine::Ref<engine::SceneObject> sharegameOver;
  /// The game-over card's line, "Playing Level N." once its button has shown it.
  engine::Ref<engine::Text> sharegameOverLine;
  engine::Ref<engine::SceneObject> shareImage2;
  engine::Ref<engine::SceneObject> exitMenu;
};

/// The audio source of every dialog button's click: the object "btnClickSound".
engine::SceneObject& MakeClickSound(engine::Engine& e);

/// Builds the panels under the game canvas, in drawing order (the game-over and final panels,
/// the reward panel and the message box over them, the share cards, the exit menu on top),
/// each button bound to the operation of `targets.game` that it is named after.
GamePlayPanels MakeGamePlayPanels(engine::Engine& e, engine::SceneObject& canvas,
                                  GamePlayPanelTargets targets);

/// Gives GameManager its panels, its click sound and the two ad controllers, and the
/// rewarded-video controller its two panels.
void WireGamePlayPanels(const GamePlayPanels& panels, GamePlayPanelTargets targets,
                        facebookAds& inter, RewardedVideoAdScene& rewardConti);

}  // namespace vorlix
