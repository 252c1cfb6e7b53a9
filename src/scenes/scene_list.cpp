#include "scenes/scene_list.h"

namespace vorlix {

void RegisterScenes(engine::Engine& engine) {
  // A scene with nothing in it, for runs of the engine alone.
  engine.RegisterScene("Empty", [](engine::Engine&) {});
}

std::string FirstScene(const engine::Engine& engine) {
  return engine.HasScene("GamePlay") ? "GamePlay" : "Empty";
}

}  // namespace vorlix
