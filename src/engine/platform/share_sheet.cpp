/*
 * Finds the engine's share sheet through its interface, ending the program when there is none to
 * refer to.
 */
#include "engine/platform/share_sheet.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

ShareSheet& ShareSheet::Of(Engine& engine) {
  ShareSheet* s = engine.GetSystem<ShareSheet>();
  if (!s) {
    std::fputs("ShareSheet::Of: no share sheet was installed (InstallPlatformStandIns)\n", stderr);
    std::abort();
  }
  return *s;
}

}  // namespace engine
