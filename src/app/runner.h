#pragma once

#include <filesystem>
#include <functional>

#include "app/run_options.h"
#include "engine/core/engine.h"

namespace vorlix {

/// Runs the game as the options say, windowed or headless, and returns the exit status.
/// Ends when the application quits (window closed, SIGTERM, SIGINT, SIGHUP, the game's own
/// quit) or, headless, after the frames or seconds asked for; the store is flushed on the way
/// out. The status: 128 + the signal's number after SIGINT (130), SIGTERM (143) or SIGHUP
/// (129); else 1 when the run logged an error (Log::Error: a write failed, of the store, the
/// services profile, the window file, a screenshot, a shared picture, or a kept file was held
/// in memory), counted once everything has stopped; else 0.
/// `atEndOfFrame`, when given, is called at the end of every frame, after the frame is drawn and
/// before it is shown (where screenshots are taken): for tests that watch a whole run.
/// The store file a run of `options` uses: --prefs, else none headless, else the per-user one
/// (its folder made by SDL); empty when it keeps its store in memory.
std::filesystem::path StoreFileOf(const RunOptions& options);

int RunGame(const RunOptions& options,
            const std::function<void(engine::Engine&)>& atEndOfFrame = {});

}  // namespace vorlix
