#pragma once

#include <SDL.h>

namespace engine {

/// Pixels of a 32-bit ARGB8888 target that the software path writes itself: `pixels` is row
/// 0 of the target, `pitch` its row length in pixels, `clip` the rectangle writes may touch.
struct PixelTarget {
  Uint32* pixels = nullptr;
  int pitch = 0;
  SDL_Rect clip{};
};

/// Blends `color` (its alpha times each pixel's coverage) over the rectangle `rect` of the
/// target, clipped. `coverage` (may be null: full everywhere) holds `rect.w` x `rect.h`
/// coverages, row after row, 0..255. Straight alpha, like the renderer's blend mode:
/// out = src * a + dst * (1 - a), alpha included.
void BlendRect(const PixelTarget& target, const SDL_Rect& rect, SDL_Color color,
               const Uint8* coverage);

}  // namespace engine
