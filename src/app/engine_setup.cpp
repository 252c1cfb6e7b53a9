#include "app/engine_setup.h"

#include <string_view>

#include <SDL.h>

#include "engine/audio/audio_mixer.h"
#include "engine/backend/presentation.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/ui_event_system.h"
#include "online/online_game_services.h"
#include "scenes/game_icon.h"

namespace vorlix {

void InstallEngineSystems(engine::Engine& engine, bool headless, int width, int height, bool draw,
                          const engine::StandInOptions& platform,
                          std::optional<engine::WindowPlacement> placement) {
  engine.headless = headless;
  engine.screen() = {width, height};
  // A phone build reads touches as touches; on the desktop a finger is the mouse.
  const std::string_view os = SDL_GetPlatform();
  engine.input().SetMobilePlatform(os == "Android" || os == "iOS");
  if (headless) {
    // A run without a window opens no browser: it says what it was asked to open.
    engine.app().SetUrlOpener([](std::string_view url) {
      engine::Log::Info("headless run: not opening '{}'", url);
      return false;
    });
    // What it shows must not hang on the machine's network: the internet is in reach unless
    // the run says otherwise (`--offline`).
    engine.app().SetReachability(engine::Reachability::ReachableViaLocalAreaNetwork);
  }
  if (draw && headless) {
    engine::InstallPresentation(engine, {headless, width, height, "Vorlix"});
  } else if (draw) {
    engine::PresentationOptions window{false, width, height, "Vorlix"};
    window.icon = GameIcon(128);
    window.placement = placement;
    // Without a window the run stops here, before any other system says a word; the runner
    // tells the player why.
    if (!engine::InstallPresentation(engine, window).ok()) return;
  } else {
    engine.AddSystem(std::make_unique<engine::UIEventSystem>(engine::MainCameraWorldToGame));
  }
  engine.AddSystem(std::make_unique<engine::TweenEngine>());
  engine::InstallPhysics(engine);
  engine::InstallAudio(engine);
  engine::StandInOptions standIns = platform;
  if (standIns.servicesFile.empty()) {
    standIns.servicesFile = engine::ServicesFileBeside(engine.prefs().file());
    engine::TakeUpEarlierProfile(engine.prefs().file(), standIns.servicesFile);
  }
  if (!standIns.boardServices) standIns.boardServices = online::AddOnlineGameServices;
  engine::InstallPlatformStandIns(engine, standIns);
}

}  // namespace vorlix
