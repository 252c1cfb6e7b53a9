/*
 * Fits the 9:16 game area into a window and converts points between the two; both use the same
 * pixel size, so only the origin and the direction of y change.
 */
#include "engine/backend/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace engine {

GameRect Letterbox(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  // Integer arithmetic decides which side limits, so that an exact 9:16 window fills exactly.
  const std::int64_t w = windowWidth;
  const std::int64_t h = windowHeight;
  std::int64_t width = 0;
  std::int64_t height = 0;
  if (w * kGameAspectHeight <= h * kGameAspectWidth) {
    width = w;  // tall window: bars above and below
    height = (w * kGameAspectHeight + kGameAspectWidth / 2) / kGameAspectWidth;
  } else {
    height = h;  // wide window: bars left and right
    // Adding half the divisor rounds to the nearest pixel: a 1000x1000 window gives (9000 + 8) /
    // 16 = 563.
    width = (h * kGameAspectWidth + kGameAspectHeight / 2) / kGameAspectHeight;
  }
  width = std::clamp<std::int64_t>(width, 1, w);
  height = std::clamp<std::int64_t>(height, 1, h);
  GameRect r;
  r.width = static_cast<int>(width);
  r.height = static_cast<int>(height);
  // Halving rounds down: of 1000 - 563 = 437 spare pixels, 218 go before the area and 219 after.
  r.x = static_cast<int>((w - width) / 2);
  r.y = static_cast<int>((h - height) / 2);
  r.scale = static_cast<float>(height) / kReferenceResolution.y;
  return r;
}

glm::vec2 WindowToGame(const GameRect& rect, glm::vec2 windowPoint) {
  // With y 100 and height 400 the bottom edge is at 500, so window y 120 is game y 380.
  return {windowPoint.x - static_cast<float>(rect.x),
          static_cast<float>(rect.y + rect.height) - windowPoint.y};
}

glm::vec2 GameToWindow(const GameRect& rect, glm::vec2 gamePoint) {
  return {gamePoint.x + static_cast<float>(rect.x),
          static_cast<float>(rect.y + rect.height) - gamePoint.y};
}

}  // namespace engine
