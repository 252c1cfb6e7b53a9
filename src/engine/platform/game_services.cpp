#include "engine/platform/game_services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

GameServices::GameServices()
    : catalogue_(&ServicesCatalogue::Vorlix()),
      clock_([] { return std::chrono::system_clock::now(); }) {}
GameServices::~GameServices() = default;

GameServices& GameServices::Of(Engine& engine) {
  GameServices* s = engine.GetSystem<GameServices>();
  if (!s) {
    std::fputs("GameServices::Of: no game services were installed (InstallPlatformStandIns)\n",
               stderr);
    std::abort();
  }
  return *s;
}

void GameServices::SetDebugLog(bool on) {
  debugLog_ = on;
}
void GameServices::Activate() {
  activated_ = true;
}
void GameServices::Authenticate(ServicesResult, Ref<Object>) {}
void GameServices::ReportProgress(std::string_view, double, ServicesResult, Ref<Object>) {}
void GameServices::ReportScore(std::int64_t, std::string_view, ServicesResult, Ref<Object>) {}
void GameServices::ShowLeaderboardUI(std::string_view) {}
void GameServices::ShowAchievementsUI() {}
void GameServices::SignOut() {}
void GameServices::CloseScreen() {}
void GameServices::Deliver(Engine&, const ServicesNotice&) {}
void GameServices::Result(ServicesResult, bool, Ref<Object>, std::string) {}
std::string GameServices::Now(bool) const {
  return {};
}

}  // namespace engine
