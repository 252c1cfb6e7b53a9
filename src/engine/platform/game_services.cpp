/*
 * Looks up the engine's installed game services and stops the program with a message on stderr
 * when there are none.
 */
#include "engine/platform/game_services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

GameServices& GameServices::Of(Engine& engine) {
  GameServices* s = engine.GetSystem<GameServices>();
  if (!s) {
    std::fputs("GameServices::Of: no game services were installed (InstallPlatformStandIns)\n",
               stderr);
    std::abort();
  }
  return *s;
}

}  // namespace engine
