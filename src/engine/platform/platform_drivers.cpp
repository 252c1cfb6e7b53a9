#include "engine/platform/platform_drivers.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/desktop_share_sheet.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/http_client.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/online_game_services.h"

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

bool BoardGiven(const StandInOptions& options) {
  return !options.board.empty();
}

GameServices* AddOnlineBoard(Engine& engine, const StandInOptions& options) {
  auto& services =
      engine.AddSystem(std::make_unique<OnlineGameServices>(options.board, MakeHttpClient()));
  services.settings().enabled = options.services;
  if (!options.servicesFile.empty()) services.SetProfile(ServicesProfile(options.servicesFile));
  services.Start();
  return &services;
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
    {"online board", BoardGiven, nullptr, AddOnlineBoard, nullptr},
    {"local profile", Always, nullptr, AddLocalProfile, nullptr},
    {"desktop share sheet", Always, nullptr, nullptr, AddDesktopShareSheet},
};

}  // namespace

std::span<const PlatformDriver> PlatformDrivers() {
  return kDrivers;
}

}  // namespace engine
