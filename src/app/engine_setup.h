#pragma once

#include <optional>

#include "engine/backend/window_placement.h"
#include "engine/core/engine.h"
#include "engine/platform/stand_ins.h"

namespace vorlix {

/// Adds the engine's systems in the order their phases need: the platform backend (events,
/// drawing, showing) and the UI's input pass first, then tweens, physics and audio.
/// Without `draw` nothing is drawn and no SDL window or renderer exists (the level verifier):
/// UI input still works, through the same layout. A window gets the game's icon and opens at
/// `placement` when one is given.
/// Last come the platform stand-ins (ads, game services, share sheet, Android bridge), set by
/// `platform`; their profile goes beside the preference store's file unless it names one (so
/// set the store first), and lives in memory with a store that has no file.
void InstallEngineSystems(engine::Engine& engine, bool headless, int width, int height,
                          bool draw = true, const engine::StandInOptions& platform = {},
                          std::optional<engine::WindowPlacement> placement = std::nullopt);

}  // namespace vorlix
