#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/ad_fill.h"

namespace engine {

class AdNetwork;
class AndroidBridge;
class Engine;
class GameServices;
class ShareSheet;

/// How a run sets up the platform stand-ins (the command line's `--ads`, `--services`,
/// `--cache`).
struct StandInOptions {
  AdFill ads = AdFill::On;
  bool services = true;
  /// An online board's checked address (`--board URL`); empty: the local profile.
  std::string board;
  /// The game's board client, which serves the game services when `board` is given: it makes
  /// them, adds them to the engine and returns them. The engine has no board client of its own.
  GameServices* (*boardServices)(Engine& engine, const StandInOptions& options) = nullptr;
  /// The game-services profile file; empty: the profile lives in memory only.
  std::filesystem::path servicesFile;
  /// The application's temporary cache folder (where shared screenshots go); empty: its
  /// default, `$XDG_CACHE_HOME/vorlix`, else `~/.cache/vorlix`.
  std::filesystem::path cacheFolder;
};

/// The platform services of one engine, as installed (nullptr: no row could serve the run).
struct StandIns {
  AdNetwork* ads = nullptr;
  GameServices* services = nullptr;
  ShareSheet* share = nullptr;
  AndroidBridge* android = nullptr;
};

/// Adds the ad network, the game services and the share sheet (each from the first available
/// row of the platform's table, platform_drivers.h), then the Android bridge, to an engine, in
/// that order (after the application, so the focus and pause notices of a
/// full-screen screen are delivered before the stand-ins' own notices of the same frame).
/// Their screens are UI objects: the engine needs the UI's input pass (UIEventSystem) for
/// their buttons, and a presentation to draw them. Sets the cache folder when one is given,
/// and says in one log line how the stand-ins are set.
StandIns InstallPlatformStandIns(Engine& engine, const StandInOptions& options);

/// The services profile of the preference store `prefsFile`, beside it: each store has its
/// own. `services.json` for a store named `prefs.json` (the per-user store's name),
/// `NAME.services.json` for any other `NAME.json` (`FILE.services.json` for a `FILE` of
/// another ending); empty when the store has no file.
std::filesystem::path ServicesFileBeside(const std::filesystem::path& prefsFile);

/// Whether `file` is named as a store's profile (`services.json`, `NAME.services.json`), so
/// that no store is given that name.
bool NamedAsServicesFile(const std::filesystem::path& file);

/// Earlier versions kept one `services.json` for every store of a folder. When the store
/// `prefsFile` has a file but its own profile `servicesFile` is not there yet, that shared
/// profile is copied to it, so that the store keeps the achievements, scores and board
/// accounts it had; the shared file stays as it was, for the folder's other stores. A copy that
/// cannot be made is said in the log (the store starts a profile of its own).
void TakeUpEarlierProfile(const std::filesystem::path& prefsFile,
                          const std::filesystem::path& servicesFile);

}  // namespace engine
