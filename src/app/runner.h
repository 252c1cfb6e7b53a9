#pragma once

#include <functional>

#include "app/run_options.h"
#include "engine/core/engine.h"

namespace vorlix {

/// Runs the game as the options say, windowed or headless, and returns the exit status.
/// Ends when the application quits (window closed, SIGTERM, SIGINT, the game's own quit) or,
/// headless, after the frames or seconds asked for; the store is flushed on the way out.
/// The status: 128 + the signal's number after SIGINT (130) or SIGTERM (143); else 1 when a
/// write failed (the store, a screenshot) or the store was held in memory; else 0.
/// `atEndOfFrame`, when given, is called at the end of every frame, after the frame is drawn and
/// before it is shown (where screenshots are taken): for tests that watch a whole run.
int RunGame(const RunOptions& options,
            const std::function<void(engine::Engine&)>& atEndOfFrame = {});

}  // namespace vorlix
