#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// Where the 9:16 game area lies in a window, in window pixels (origin top left, y down).
struct GameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  /// Game pixels per unit of the 1080x1920 reference layout (height / 1920).
  float scale = 0.f;

  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const GameRect&) const = default;
};

/// The width:height of the game area.
inline constexpr int kGameAspectWidth = 9;
inline constexpr int kGameAspectHeight = 16;
/// The reference layout that screen-space canvases are designed in.
inline constexpr glm::vec2 kReferenceResolution{1080.f, 1920.f};

/// The largest 9:16 rectangle that fits a window of `windowWidth` x `windowHeight` pixels,
/// centred, with bars on the two free sides (odd leftovers put the extra pixel after the
/// area). A window with no area (minimised, zero or negative size) gives an empty rectangle of
/// scale 0; any other window gives at least one pixel each way.
GameRect Letterbox(int windowWidth, int windowHeight);

/// A point of the window (pixels, origin top left, y down) in game coordinates: pixels of the
/// game area with the origin at its bottom left and y up. Points on the bars land outside
/// [0, width) x [0, height). Pass pixel centres (column + 0.5, row + 0.5) for pixel positions.
glm::vec2 WindowToGame(const GameRect& rect, glm::vec2 windowPoint);

/// The inverse of WindowToGame.
glm::vec2 GameToWindow(const GameRect& rect, glm::vec2 gamePoint);

}  // namespace engine
