#pragma once

#include <string>

#include "engine/core/engine.h"

namespace vorlix {

/// Registers every scene of the game with the engine.
void RegisterScenes(engine::Engine& engine);

/// The scene a plain `vorlix` opens: the splash, which opens the main menu.
std::string FirstScene(const engine::Engine& engine);

}  // namespace vorlix
