#pragma once

#include <span>

#include "engine/platform/stand_ins.h"

namespace engine {

class AdNetwork;
class Engine;
class GameServices;
class ShareSheet;

/// One implementation of one of the platform's SDK services: the ad network, the game services
/// or the share sheet. Exactly one of `ads`, `services` and `share` is set: it makes the
/// service, adds it to the engine as a system (set up from the run's options) and returns it.
///
/// InstallPlatformStandIns takes, for each of the three, the first row of the table whose
/// `available` says yes for the run, so that a real SDK or a browser API is one file (its
/// implementation of the interface and its function here) and one row, placed before the
/// stand-in it replaces.
struct PlatformDriver {
  /// For the log: "house ads", "local profile", "desktop share sheet".
  const char* name;
  /// It can serve this run (its SDK or browser API is there, the options ask for it).
  bool (*available)(const StandInOptions& options);
  AdNetwork* (*ads)(Engine& engine, const StandInOptions& options);
  GameServices* (*services)(Engine& engine, const StandInOptions& options);
  ShareSheet* (*share)(Engine& engine, const StandInOptions& options);
};

/// The table, in the order its rows are tried.
std::span<const PlatformDriver> PlatformDrivers();

}  // namespace engine
