#include "engine/core/engine.h"
#include "engine/core/wiring_error.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/game_services.h"
#include "engine/platform/share_sheet.h"

// How the game finds the platform's services on its engine: whichever implementation the
// platform's table installed (platform_drivers.h), through its interface.
namespace engine {

AdNetwork& AdNetwork::Of(Engine& engine) {
  AdNetwork* n = engine.GetSystem<AdNetwork>();
  if (!n) throw WiringError("AdNetwork::Of: no ad network was installed (InstallPlatformStandIns)");
  return *n;
}

GameServices& GameServices::Of(Engine& engine) {
  GameServices* s = engine.GetSystem<GameServices>();
  if (!s)
    throw WiringError(
        "GameServices::Of: no game services were installed (InstallPlatformStandIns)");
  return *s;
}

ShareSheet& ShareSheet::Of(Engine& engine) {
  ShareSheet* s = engine.GetSystem<ShareSheet>();
  if (!s)
    throw WiringError("ShareSheet::Of: no share sheet was installed (InstallPlatformStandIns)");
  return *s;
}

}  // namespace engine
