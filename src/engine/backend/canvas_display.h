#pragma once

#include <string>
#include <vector>

#include "engine/backend/offscreen_frame.h"

namespace engine {

/// The page's canvas through a 2D context (web only): each changed part of the picture is put
/// with putImageData from an ImageData over the page's own memory (a copy of the picture with
/// its bytes in the canvas's order, red first); only the bars around it are filled, when the
/// picture is shown again. Where the browser
/// composes WebGL on the CPU (no GPU: SwiftShader), this costs its GPU process a small part of
/// what a WebGL texture of the same picture costs; the canvas must have no other context.
class CanvasDisplay : public PartsDisplay {
 public:
  SDL_Point size() const override;
  void Show(const SDL_Surface* picture, SDL_Point at, std::span<const SDL_Rect> parts, bool again,
            const std::array<SDL_Color, 4>& bars) override;

 private:
  std::vector<Uint32> rgba_;  // the picture in the canvas's byte order
  int width_ = 0, height_ = 0;
};

/// Whether the page's pictures go through a 2D canvas (CanvasDisplay) rather than WebGL (a
/// renderer), chosen once at start-up: the page's address may ask (`pictures=canvas` or
/// `pictures=webgl`); else a 2D canvas where WebGL is drawn on the CPU or missing, and
/// otherwise whichever of the two took the main thread less time to take a picture of the
/// game area's size in a probe. `why` says which and why, with the figures.
bool PagePicturesOnCanvas(int width, int height, std::string* why);

}  // namespace engine
