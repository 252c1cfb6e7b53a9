#pragma once

#include <cstddef>
#include <map>

#include <SDL.h>

namespace engine {

/// The game controllers plugged in, through SDL's game controller API: a joystick is a
/// controller when SDL's mapping database knows it (SDL's own, with what the
/// SDL_GAMECONTROLLERCONFIG variable or SDL_GameControllerAddMapping add). Each is opened when
/// it comes (also those present at the start, which SDL announces as they come) and closed
/// when it goes, so that plugging one in or pulling it out mid-game just works; while one is
/// open, SDL sends its buttons as events (SdlEventMapper turns those into input).
/// Owns the controllers it opened and SDL's game controller subsystem.
class GameControllers {
 public:
  GameControllers();
  ~GameControllers();
  GameControllers(const GameControllers&) = delete;
  GameControllers& operator=(const GameControllers&) = delete;

  /// SDL's game controller subsystem started.
  bool ready() const { return ready_; }
  /// Opens or closes a controller as `event` says one came or went.
  void Handle(const SDL_Event& event);
  std::size_t count() const { return open_.size(); }

 private:
  bool ready_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace engine
