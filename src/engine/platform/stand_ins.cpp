/*
 * Fills an engine with the platform services a run gets, and settles where a preference store's
 * game-services profile lives. Installation searches the platform's driver table separately for
 * ads, game services and sharing, so these may come from different rows. The path functions hold
 * the naming rule that ties a profile to its store. TakeUpEarlierProfile has to run before
 * anything writes the store's own profile, since an existing one ends it at once.
 */
#include "engine/platform/stand_ins.h"

#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/os/atomic_file.h"
#include "engine/os/read_file.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/application.h"
#include "engine/platform/platform_drivers.h"
#include "engine/platform/services_profile.h"

namespace engine {

namespace {

// The service of the first available row that has one; nullptr when none has.
template <class Service>
Service* AddFirst(Service* (*PlatformDriver::*make)(Engine&, const StandInOptions&), Engine& engine,
                  const StandInOptions& options) {
  // `make` selects a member of the row, itself a function pointer that may be null, so it is
  // tested before the row is asked or called. The first match ends the search, whatever its maker
  // returns.
  for (const PlatformDriver& d : PlatformDrivers())
    if (d.*make && d.available(options)) return (d.*make)(engine, options);
  return nullptr;
}

}  // namespace

StandIns InstallPlatformStandIns(Engine& engine, const StandInOptions& options) {
  StandIns s;
  s.ads = AddFirst(&PlatformDriver::ads, engine, options);
  s.services = AddFirst(&PlatformDriver::services, engine, options);
  s.share = AddFirst(&PlatformDriver::share, engine, options);
  s.android = &engine.AddSystem(std::make_unique<AndroidBridge>());
  if (!options.cacheFolder.empty()) engine.app().SetTemporaryCachePath(options.cacheFolder);
  Log::Info("platform stand-ins: house ads {}, game services {}{} (profile {}), cache folder {}",
            AdFillName(options.ads), options.services ? "on" : "off",
            options.board.empty() ? "" : " on an online board",
            options.servicesFile.empty() ? "in memory" : "'" + options.servicesFile.string() + "'",
            options.cacheFolder.empty() ? "the default" : "'" + options.cacheFolder.string() + "'");
  return s;
}

std::filesystem::path ServicesFileBeside(const std::filesystem::path& prefsFile) {
  if (prefsFile.empty()) return {};
  const std::string name = prefsFile.filename().string();
  if (name == "prefs.json") return prefsFile.parent_path() / ServicesProfile::kFileName;
  const std::string_view json = ".json";
  // The strict size test keeps a file called just `.json` whole, so its profile is
  // `.json.services.json` and the stem is never empty. `alice.json` gives the stem `alice`;
  // `alice.dat` stays `alice.dat`.
  const std::string stem = name.size() > json.size() && name.ends_with(json)
                               ? name.substr(0, name.size() - json.size())
                               : name;
  return prefsFile.parent_path() / (stem + "." + ServicesProfile::kFileName);
}

bool NamedAsServicesFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  // The dot in the suffix matters: `my.services.json` matches, `myservices.json` does not.
  return name == ServicesProfile::kFileName ||
         name.ends_with(std::string(".") + ServicesProfile::kFileName);
}

void TakeUpEarlierProfile(const std::filesystem::path& prefsFile,
                          const std::filesystem::path& servicesFile) {
  if (prefsFile.empty() || servicesFile.empty()) return;
  const std::filesystem::path shared = prefsFile.parent_path() / ServicesProfile::kFileName;
  std::error_code ec;
  // A store named `prefs.json` already uses the shared file. symlink_status does not follow links,
  // so even a dangling link counts as a profile in place, and a status that cannot be determined
  // also stops the copy.
  if (servicesFile == shared || std::filesystem::symlink_status(servicesFile, ec).type() !=
                                    std::filesystem::file_type::not_found)
    return;
  // A store without a file is new: the shared profile was never its own.
  if (!std::filesystem::exists(prefsFile, ec)) return;
  const FileRead earlier = ReadRegularFile(shared, ServicesProfile::kMaxFileBytes);
  if (earlier.status == FileRead::Status::Missing) return;
  // Keeps the reader's problem unless a failed write replaces it, so the warning names the step
  // that stopped the copy.
  std::string why = earlier.problem;
  bool copied = false;
  if (earlier.status == FileRead::Status::Ok) {
    Result<void> written = WriteFileAtomically(servicesFile, earlier.text);
    copied = written.ok();
    if (!copied) why = written.error();
  }
  if (copied) {
    Log::Info(
        "game services: the profile '{}' that the stores of this folder shared is copied to "
        "'{}', the profile of '{}' alone",
        shared.string(), servicesFile.string(), prefsFile.string());
    return;
  }
  Log::Warn("game services: the shared profile '{}' is not copied to '{}': {}", shared.string(),
            servicesFile.string(), why);
}

}  // namespace engine
