#pragma once

#include "engine/core/engine.h"

namespace vorlix {

/// Adds the engine's systems in the order their phases need: the platform backend (events,
/// rendering, presenting) first, then tweens, physics and audio.
void InstallEngineSystems(engine::Engine& engine, bool headless, int width, int height);

}  // namespace vorlix
