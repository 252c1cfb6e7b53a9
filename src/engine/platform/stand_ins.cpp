#include "engine/platform/stand_ins.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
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
  return prefsFile.parent_path() / ServicesProfile::kFileName;
}

}  // namespace engine
