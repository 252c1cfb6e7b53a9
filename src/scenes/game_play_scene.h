#pragma once

#include "engine/core/engine.h"

namespace vorlix {

/// Builds "GamePlay": the circle and its rim, the pin template, the camera with its music, the
/// game canvas with the level and lives labels and the dialogs over the game, the intro canvas
/// with its button column, the ads, and one each of the scene's services.
void BuildGamePlay(engine::Engine& engine);

}  // namespace vorlix
