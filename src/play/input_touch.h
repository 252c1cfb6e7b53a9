#pragma once

#include <glm/vec2.hpp>

#include "base/game_session.h"
#include "engine/core/component.h"
#include "engine/core/delegate.h"

namespace Quorvel::ABC {

/// Turns the player's tap (or, without a touch screen, a primary click) into the game's event
/// `OnTouchScreen`, raised once per new tap with its position in screen pixels (the pointer's
/// position in the frame the tap began, as the input state has it). Holding,
/// moving and lifting raise nothing. A disabled component raises nothing either.
class InputTouch : public engine::Component {
 public:
  /// A handler of `OnTouchScreen`, taking the tap's screen position.
  using TouchScreen = engine::Delegate<GameEvents::TouchScreen>;

  // The event is a member of the engine's GameSession; these are its owner's operations.
  static void SubscribeOnTouchScreen(engine::Engine& e, TouchScreen handler) {
    GameSession::Of(e).OnTouchScreen.Subscribe(handler);
  }
  static void UnsubscribeOnTouchScreen(engine::Engine& e, TouchScreen handler) {
    GameSession::Of(e).OnTouchScreen.Unsubscribe(handler);
  }

  /// When true the component raises nothing. No code writes it; the scene may.
  bool BLOCK_INPUT = false;

 protected:
  /// On a touch screen only the first touch of the list is looked at, so a second finger
  /// landing while the first is held raises nothing.
  void OnUpdate() override;
};

}  // namespace Quorvel::ABC
