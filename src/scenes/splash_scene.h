#pragma once

#include "engine/core/engine.h"

namespace vorlix {

/// Builds "Splash": the game's credits and mark on the game's background, revealed one after
/// another by SplashScript ("brought to you by", the maker's name with a chime, the game's mark
/// and name, the credits of its libraries), which then opens "MainMenu".
void BuildSplash(engine::Engine& engine);

}  // namespace vorlix
