#include "engine/platform/platform_drivers.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/desktop_share_sheet.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/local_game_services.h"

namespace engine {

namespace {

bool Always(const StandInOptions&) {
  return true;
}

AdNetwork* AddHouseAds(Engine& engine, const StandInOptions& options) {
  auto& ads = engine.AddSystem(std::make_unique<HouseAdNetwork>());
  ads.settings().fill = options.ads;
  return &ads;
}

GameServices* AddLocalProfile(Engine& engine, const StandInOptions& options) {
  auto& services = engine.AddSystem(std::make_unique<LocalGameServices>());
  services.settings().enabled = options.services;
  if (!options.servicesFile.empty()) services.SetProfile(ServicesProfile(options.servicesFile));
  return &services;
}

ShareSheet* AddDesktopShareSheet(Engine& engine, const StandInOptions&) {
  return &engine.AddSystem(std::make_unique<DesktopShareSheet>());
}

constexpr PlatformDriver kDrivers[] = {
    {"house ads", Always, AddHouseAds, nullptr, nullptr},
    {"local profile", Always, nullptr, AddLocalProfile, nullptr},
    {"desktop share sheet", Always, nullptr, nullptr, AddDesktopShareSheet},
};

}  // namespace

std::span<const PlatformDriver> PlatformDrivers() {
  return kDrivers;
}

}  // namespace engine
