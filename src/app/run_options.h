#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/platform/stand_ins.h"

namespace vorlix {

/// The longest run the command line takes, in seconds of game time (about 116 days): the
/// bound of --seconds and of --screenshot times, the same as an input script's.
constexpr double kLongestRunSeconds = engine::kLatestScriptTime;
/// The most frames --frames takes (about 193 days at 60 frames a second).
constexpr long long kMostFrames = 1'000'000'000;

/// A PNG of the frame at a moment of the run (`--screenshot T:FILE`).
struct ScreenshotRequest {
  double at = 0;
  std::filesystem::path file;
};

/// Everything the command line decides about one run of the game.
struct RunOptions {
  std::string scene;                // first scene; empty: the default one
  std::filesystem::path prefsFile;  // empty: the per-user preference folder
  /// Runs after every save that replaced the store's file (on the store's writer thread): the
  /// store's lock follows the new file.
  std::function<void()> afterStoreSave;
  std::optional<unsigned long long> seed;
  bool headless = false;
  int width = 540;
  int height = 960;
  int fps = 60;
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::filesystem::path inputScript;
  std::vector<engine::ScriptEvent> inputEvents;  // the script, parsed by the command line
  std::vector<ScreenshotRequest> screenshots;
  bool autoplay = false;
  /// The platform stand-ins and the cache folder (--ads, --services, --cache); the services
  /// profile is left to go beside the store.
  engine::StandInOptions platform;
  bool offline = false;  // the platform reports the internet as out of reach
};

}  // namespace vorlix
