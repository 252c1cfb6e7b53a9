#pragma once

#include <cstdint>
#include <map>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/backend/letterbox.h"

namespace engine {

class Engine;

/// Turns SDL events into the engine's input state and application notices.
///
/// - Touches become touches with small finger numbers (the lowest free one); the mouse events
///   SDL makes up for a touch (`SDL_TOUCH_MOUSEID`) and the touches it makes up for the mouse
///   (`SDL_MOUSE_TOUCHID`) are dropped, so every tap arrives once.
/// - Positions become game coordinates (origin bottom left of the game area, y up); on the
///   bars they fall outside the game area.
/// - Escape and the Android back key are both Key::Escape; typed text goes to the input.
/// - Focus gained / lost, going to the background / coming back, and closing the window or
///   quitting become Application notices; closing or quitting also asks the application to
///   quit.
class SdlEventMapper {
 public:
  /// Where the game lies in the drawable, and drawable pixels per window coordinate (above 1 on
  /// high-DPI screens, where mouse events come in window points).
  void SetArea(const GameRect& area, glm::vec2 drawableSize, glm::vec2 pixelsPerPoint);

  void Map(const SDL_Event& event, Engine& engine);

  /// Finger numbers in use.
  std::size_t fingersDown() const { return fingers_.size(); }

 private:
  glm::vec2 MouseToGame(int x, int y) const;
  glm::vec2 TouchToGame(float x, float y) const;
  int FingerFor(SDL_FingerID id);

  GameRect area_;
  glm::vec2 drawable_{0.f};
  glm::vec2 pixelsPerPoint_{1.f};
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine
