/*
 * Looks up the engine's ad network and aborts when there is none, so callers get a reference and
 * need no null check.
 */
#include "engine/platform/ad_network.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

AdNetwork& AdNetwork::Of(Engine& engine) {
  AdNetwork* n = engine.GetSystem<AdNetwork>();
  if (!n) {
    std::fputs("AdNetwork::Of: no ad network was installed (InstallPlatformStandIns)\n", stderr);
    std::abort();
  }
  return *n;
}

}  // namespace engine
