#pragma once

#include <optional>

#include "engine/backend/window_placement.h"
#include "engine/core/engine.h"

namespace vorlix {

/// Adds the engine's systems in the order their phases need: the platform backend (events,
/// drawing, showing) and the UI's input pass first, then tweens, physics and audio.
/// Without `draw` nothing is drawn and no SDL window or renderer exists (the level verifier):
/// UI input still works, through the same layout. A window gets the game's icon and opens at
/// `placement` when one is given.
void InstallEngineSystems(engine::Engine& engine, bool headless, int width, int height,
                          bool draw = true,
                          std::optional<engine::WindowPlacement> placement = std::nullopt);

}  // namespace vorlix
