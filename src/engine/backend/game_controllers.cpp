/*
 * Keeps a map of open controllers, keyed by instance id, in step with the device events passed to
 * Handle.
 */
#include "engine/backend/game_controllers.h"

#include "engine/core/log.h"

namespace engine {

GameControllers::GameControllers() {
  // A failed start is only logged; ready_ then stays false, so Handle ignores events and the
  // destructor skips the quit.
  ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ready_) Log::Warn("game controllers are not read: {}", SDL_GetError());
}

GameControllers::~GameControllers() {
  // Handles must be closed before the subsystem quits, which frees them.
  for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::Handle(const SDL_Event& e) {
  if (!ready_) return;
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // The event names a device index; the instance id is what later events carry.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
    // A negative id is SDL's error value; a repeated id would take a second reference that one
    // close cannot release.
    if (id < 0 || open_.count(id)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
      open_[id] = c;
      const char* name = SDL_GameControllerName(c);
      Log::Info("game controller connected: {}", name ? name : "(no name)");
    }
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    // Here `which` is already the instance id, so it is the map's key.
    auto it = open_.find(e.cdevice.which);
    if (it == open_.end()) return;
    SDL_GameControllerClose(it->second);
    open_.erase(it);
    Log::Info("game controller disconnected");
  }
}

}  // namespace engine
