#include "scenes/scene_list.h"

#include "scenes/game_play_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/splash_scene.h"

namespace vorlix {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene("Splash", BuildSplash);
  engine.RegisterScene("MainMenu", BuildMainMenu);
  engine.RegisterScene("GamePlay", BuildGamePlay);
  // A scene with nothing in it, for runs of the engine alone.
  engine.RegisterScene("Empty", [](engine::Engine&) {});
}

std::string FirstScene(const engine::Engine&) {
  return "Splash";
}

}  // namespace vorlix
