#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/backend/letterbox.h"

namespace engine {

class Engine;
class Application;
class InputState;

/// Turns SDL events into the engine's input state and application notices.
///
/// - Every tap arrives once: the mouse events SDL makes up for a touch (`SDL_TOUCH_MOUSEID`)
///   and the touches it makes up for the mouse (`SDL_MOUSE_TOUCHID`) are dropped, and the
///   mapper makes its own of what remains.
/// - On the desktop a finger is the mouse: the first finger down works the primary button and
///   the pointer until it lifts, so the UI gets one click and the game one tap; other fingers
///   meanwhile are ignored. On a phone (the input's mobile flag) touches are touches, with
///   small finger numbers (the lowest free one).
/// - Positions become game coordinates (origin bottom left of the game area, y up). A press
///   or a finger landing outside the game area (in a letterbox bar, on any side) is no tap:
///   it is dropped, though the pointer still moves there. A release is never dropped.
/// - On the desktop Space and Enter are also the primary button, pressed at the centre of the
///   game area: the tap a player means by them.
/// - The primary button is held while any of its sources (mouse, finger, Space, Enter) is;
///   it goes down when the first does and up when the last lets go.
/// - While a UI button has the focus (UIEventSystem), Space and Enter press it instead
///   (Key::Confirm), and press nothing at the centre.
/// - A game controller's buttons: the south button (A) is the tap of Space and Enter, and
///   presses the focused button in the same way; the east button (B) and Back are the back
///   key (Key::Escape); the d-pad is the arrow keys, which move the focus.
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

  /// Finger numbers in use (touches on a phone; on the desktop the finger that is the mouse).
  std::size_t fingersDown() const { return fingers_.size() + (mouseFinger_ ? 1 : 0); }

 private:
  // What holds the primary button.
  enum Source : unsigned { kMouse = 1u, kFinger = 2u, kSpace = 4u, kReturn = 8u, kPad = 16u };

  glm::vec2 MouseToGame(int x, int y) const;
  glm::vec2 TouchToGame(float x, float y) const;
  bool InGameArea(glm::vec2 game) const;
  int FingerFor(SDL_FingerID id);
  void MapWindowEvent(const SDL_WindowEvent& w, Application& app);
  void MapMouseButton(const SDL_MouseButtonEvent& button, InputState& in);
  void MapKey(const SDL_KeyboardEvent& k, Engine& engine);
  void MapFinger(const SDL_Event& e, InputState& in);
  void PrimaryDown(Source source, InputState& in);
  void PrimaryUp(Source source, InputState& in);
  /// A key-like source of taps (Space, Enter, a controller's south button): the focused
  /// button's Confirm when a button has the focus, else the primary button at the centre.
  void TapSource(Source source, bool down, Engine& engine);
  void MapControllerButton(const SDL_ControllerButtonEvent& b, Engine& engine);

  GameRect area_;
  glm::vec2 drawable_{0.f};
  glm::vec2 pixelsPerPoint_{1.f};
  std::map<SDL_FingerID, int> fingers_;
  std::optional<SDL_FingerID> mouseFinger_;
  unsigned primaryHeldBy_ = 0;
  unsigned confirmHeldBy_ = 0;  // the sources holding Key::Confirm
};

}  // namespace engine
