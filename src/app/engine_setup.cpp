#include "app/engine_setup.h"

namespace vorlix {

void InstallEngineSystems(engine::Engine& engine, bool headless, int width, int height) {
  engine.headless = headless;
  engine.screen() = {width, height};
}

}  // namespace vorlix
