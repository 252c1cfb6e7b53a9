#include "engine/platform/stand_ins.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/game_services.h"
#include "engine/platform/share_sheet.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web_share_sheet.h"
#endif

namespace engine {

StandIns InstallPlatformStandIns(Engine& engine, const StandInOptions& options) {
  StandIns s;
  s.ads = &engine.AddSystem(std::make_unique<AdNetwork>());
  s.ads->settings().fill = options.ads;
  s.services = &engine.AddSystem(std::make_unique<GameServices>());
  s.services->settings().enabled = options.services;
  if (!options.servicesFile.empty()) s.services->SetProfile(ServicesProfile(options.servicesFile));
#ifdef __EMSCRIPTEN__
  // In a browser the phone's own sheet, where it can share files, stands for the plug-in.
  s.share = &engine.AddSystem(std::make_unique<WebShareSheet>());
#else
  s.share = &engine.AddSystem(std::make_unique<ShareSheet>());
#endif
  s.android = &engine.AddSystem(std::make_unique<AndroidBridge>());
  if (!options.cacheFolder.empty()) engine.app().SetTemporaryCachePath(options.cacheFolder);
  Log::Info("platform stand-ins: house ads {}, game services {} (profile {}), cache folder {}",
            AdFillName(options.ads), options.services ? "on" : "off",
            options.servicesFile.empty() ? "in memory" : "'" + options.servicesFile.string() + "'",
            options.cacheFolder.empty() ? "the default" : "'" + options.cacheFolder.string() + "'");
  return s;
}

std::filesystem::path ServicesFileBeside(const std::filesystem::path& prefsFile) {
  if (prefsFile.empty()) return {};
  return prefsFile.parent_path() / ServicesProfile::kFileName;
}

}  // namespace engine
