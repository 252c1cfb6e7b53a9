/*
 * Supplies the table from which a run picks its ad network, game services and share sheet. A row
 * joins a test on the run's options to one creating function. The house ads, local profile and
 * share sheet functions give the engine ownership of a new system and return a plain pointer to
 * it, while the online board is left to a function carried in the options.
 */
#include "engine/platform/platform_drivers.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/desktop_share_sheet.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/local_game_services.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web_share_sheet.h"
#endif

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
  // Both parts are needed: AddOnlineBoard calls `boardServices` without a check of its own, so an
  // address without a client has to fall through to the local profile.
  return !options.board.empty() && options.boardServices != nullptr;
}

// The game's board client (the run's options name it).
GameServices* AddOnlineBoard(Engine& engine, const StandInOptions& options) {
  return options.boardServices(engine, options);
}

GameServices* AddLocalProfile(Engine& engine, const StandInOptions& options) {
  auto& services = engine.AddSystem(std::make_unique<LocalGameServices>());
  services.settings().enabled = options.services;
  // Constructing the profile reads its file at once. With no path given, the service keeps the
  // profile it was made with.
  if (!options.servicesFile.empty()) services.SetProfile(ServicesProfile(options.servicesFile));
  return &services;
}

ShareSheet* AddDesktopShareSheet(Engine& engine, const StandInOptions&) {
  return &engine.AddSystem(std::make_unique<DesktopShareSheet>());
}

#ifdef __EMSCRIPTEN__
// The phone's own sheet through the browser where it can share files, else the same panel.
ShareSheet* AddWebShareSheet(Engine& engine, const StandInOptions&) {
  return &engine.AddSystem(std::make_unique<WebShareSheet>());
}
#endif

// A row that uses Always ends the search for its kind, so "online board" must stay above "local
// profile", and the browser's sheet above the desktop one.
constexpr PlatformDriver kDrivers[] = {
    {"house ads", Always, AddHouseAds, nullptr, nullptr},
    {"online board", BoardGiven, nullptr, AddOnlineBoard, nullptr},
    {"local profile", Always, nullptr, AddLocalProfile, nullptr},
#ifdef __EMSCRIPTEN__
    {"browser share sheet", Always, nullptr, nullptr, AddWebShareSheet},
#endif
    {"desktop share sheet", Always, nullptr, nullptr, AddDesktopShareSheet},
};

}  // namespace

std::span<const PlatformDriver> PlatformDrivers() {
  return kDrivers;
}

}  // namespace engine
