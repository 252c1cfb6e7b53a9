#pragma once

#include <functional>
#include <string_view>

#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"

namespace vorlix_test {

/// Frames of 1/60 s for fixtures that drive an engine by hand.
inline constexpr double kStepFrame = 1.0 / 60.0;

inline void StepFrames(engine::Engine& engine, int frames = 1) {
  for (int i = 0; i < frames; ++i) engine.Frame(kStepFrame);
}

/// Frames until `seconds` more of real engine time have passed.
inline void StepSeconds(engine::Engine& engine, double seconds) {
  const double end = engine.time().realtimeSinceStartup + seconds - 1e-9;
  while (engine.time().realtimeSinceStartup < end) StepFrames(engine);
}

/// Frames until `done` holds, at most `maxFrames`; whether it held.
inline bool StepUntil(engine::Engine& engine, const std::function<bool()>& done,
                      int maxFrames = 60 * 30) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    StepFrames(engine);
  }
  return done();
}

/// A tap at the centre of the active UI object `name`; returns after the release's frame.
/// False when no such object is on screen.
inline bool PressOnScreen(engine::Engine& engine, std::string_view name) {
  auto at = engine::LocateUIObject(engine, name);
  if (!at) return false;
  engine.input().InjectTap(*at);
  StepFrames(engine, 2);
  return true;
}

}  // namespace vorlix_test
