#pragma once

namespace engine {
class Engine;
}

namespace vorlix {

/// A level is being played on the screen now: the game scene, the intro gone, no panel over
/// the level (game over, the final panel, the exit menu) and the game's time running (not
/// paused, nor under a full-screen ad). The page keeps the phone's screen on meanwhile.
bool LevelInPlay(engine::Engine& engine);

}  // namespace vorlix
