/*
 * Ties each scene name to the function that builds it, so scenes can be opened by name; kEmpty
 * gets a builder that creates nothing.
 */
#include "scenes/scene_list.h"

#include "base/scene_names.h"
#include "scenes/game_play_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/splash_scene.h"

namespace vorlix {

void RegisterScenes(engine::Engine& engine) {
  using namespace Quorvel::ABC::SceneNames;
  engine.RegisterScene(kSplash, BuildSplash);
  engine.RegisterScene(kMainMenu, BuildMainMenu);
  engine.RegisterScene(kGamePlay, BuildGamePlay);
  engine.RegisterScene(kEmpty, [](engine::Engine&) {});
}

std::string FirstScene(const engine::Engine&) {
  return Quorvel::ABC::SceneNames::kSplash;
}

}  // namespace vorlix
