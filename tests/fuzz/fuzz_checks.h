#pragma once

// What the fuzz targets hold every input to, shared with the test that replays the corpus:
// the parsers never crash, refuse with a reason, and what they accept is sound.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/backend/window_placement.h"
#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/platform/application.h"
#include "engine/platform/services_profile.h"
#include "engine/prefs/pref_store.h"

namespace vorlix_fuzz {

/// The store's parser: a refusal says why; what it accepts saves and reads back the same.
inline std::optional<std::string> CheckPrefStoreText(std::string_view text) {
  auto values = engine::PrefStore::Parse(text);
  if (!values) {
    if (values.error().empty()) return "refused without a reason";
    return std::nullopt;
  }
  const std::string saved = engine::PrefStore::Serialize(*values);
  auto again = engine::PrefStore::Parse(saved);
  if (!again) return "its own save does not parse: " + again.error();
  if (*again != *values) return "its own save reads back different values";
  return std::nullopt;
}

/// The services profile's parser: a refusal says why; what it accepts is in range, and saves
/// and reads back the same.
inline std::optional<std::string> CheckServicesProfileText(std::string_view text) {
  auto profile = engine::ServicesProfile::Parse(text);
  if (!profile) {
    if (profile.error().empty()) return "refused without a reason";
    return std::nullopt;
  }
  for (const auto& [id, p] : profile->achievements())
    if (!std::isfinite(p.percent) || p.percent < 0 || p.percent > 100)
      return fmt::format("achievement \"{}\": {} percent accepted", id, p.percent);
  const std::string saved = profile->Serialize();
  auto again = engine::ServicesProfile::Parse(saved);
  if (!again) return "its own save does not parse: " + again.error();
  if (again->achievements() != profile->achievements() ||
      again->leaderboards() != profile->leaderboards() || again->boards() != profile->boards())
    return "its own save reads back a different profile";
  return std::nullopt;
}

/// The window file's parser: a refusal says why; what it accepts is a size above 0 within the
/// bounds, and saves and reads back the same.
inline std::optional<std::string> CheckWindowFileText(std::string_view text) {
  auto placement = engine::ParseWindowPlacement(text);
  if (!placement) {
    if (placement.error().empty()) return "refused without a reason";
    return std::nullopt;
  }
  const engine::WindowPlacement& p = *placement;
  if (p.width <= 0 || p.height <= 0 || p.width > 100000 || p.height > 100000 || p.x < -100000 ||
      p.x > 100000 || p.y < -100000 || p.y > 100000)
    return "a placement out of bounds accepted";
  const std::string saved = fmt::format(R"({{"x": {}, "y": {}, "width": {}, "height": {}}})", p.x,
                                        p.y, p.width, p.height);
  auto again = engine::ParseWindowPlacement(saved);
  if (!again || !(*again == p)) return "its own save reads back a different placement";
  return std::nullopt;
}

/// The script's parser: a refusal names a line of the text; what it accepts is in time order,
/// within the ranges, and plays into an engine for the frames it spans without a fault.
inline std::optional<std::string> CheckInputScriptText(std::string_view text) {
  auto events = engine::ParseInputScript(text);
  if (!events) {
    if (events.failure().line < 1 || events.error().empty())
      return "refused without a line or a reason";
    return std::nullopt;
  }
  double last = 0;
  for (const engine::ScriptEvent& e : *events) {
    if (!std::isfinite(e.at) || e.at < last || e.at > engine::kLatestScriptTime)
      return fmt::format("line {}: time {} out of order or range", e.line, e.at);
    last = e.at;
    for (float c : {e.position.x, e.position.y})
      if (!std::isfinite(c) || std::fabs(c) > engine::kScriptPositionLimit)
        return fmt::format("line {}: position out of range", e.line);
    if (e.kind == engine::ScriptEvent::Kind::Press && e.name.empty())
      return fmt::format("line {}: a press without a name", e.line);
  }
  // Played for at most a few seconds of frames: the input state under strange orders.
  engine::Engine engine;
  engine.AddSystem(std::make_unique<engine::InputScriptPlayer>(*events));
  for (int frame = 0; frame < 240 && !engine.app().quitRequested(); ++frame) engine.Frame(1.0 / 60);
  return std::nullopt;
}

}  // namespace vorlix_fuzz
