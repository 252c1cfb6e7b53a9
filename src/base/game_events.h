#pragma once

#include <glm/vec2.hpp>

#include "engine/core/static_event.h"

namespace Quorvel::ABC {

/// The game scene's events, one set per running game (GameSession holds them, one per engine),
/// declared below every folder that raises or hears them (play/ raises them all; the scenes
/// and the tools hear them), so that none has to include the level controller. Their handler
/// lists outlive a scene change, and each subscriber unsubscribes when it is disabled. The
/// owners' classes keep their Subscribe…/Unsubscribe… operations as forwards to these. The
/// names are those the trace shows.
struct GameEvents {
  using Outcome = void();
  using CreateGameHandler = void(int level);
  using TouchScreen = void(glm::vec2 position);

  // Raised by GameManager (play/game_manager).
  engine::StaticEvent<Outcome> OnSuccessStart{"GameManager.OnSuccessStart"};
  engine::StaticEvent<Outcome> OnSuccessComplete{"GameManager.OnSuccessComplete"};
  engine::StaticEvent<Outcome> OnFailStart{"GameManager.OnFailStart"};
  engine::StaticEvent<Outcome> OnFailComplete{"GameManager.OnFailComplete"};
  /// Raised by CanvasManager (play/canvas_manager) with the level to build.
  engine::StaticEvent<CreateGameHandler> CreateGame{"CanvasManager.OnCreateGame"};
  /// Raised by InputTouch (play/input_touch) once per new tap, with its screen position.
  engine::StaticEvent<TouchScreen> OnTouchScreen{"InputTouch.OnTouchScreen"};
};

}  // namespace Quorvel::ABC
