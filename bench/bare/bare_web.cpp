// The bare SDL2 program as a web page, the floor the web build is measured against in the same
// browser (bench/web_frame.js): each animation frame clears, draws the 16 discs and presents
// through SDL's WebGL renderer, on a canvas of the page's size at its pixel ratio, as the
// game's is. window.bareFrames counts the frames.

#include <memory>

#include <emscripten.h>

#include "bare/bare_sdl2.h"

namespace {

std::unique_ptr<bare::BareSdl2> g_bare;

// clang-format off
EM_JS(void, CountFrame, (), { window.bareFrames = (window.bareFrames || 0) + 1; });
EM_JS(int, PageWidth, (), { return window.innerWidth; });
EM_JS(int, PageHeight, (), { return window.innerHeight; });
// clang-format on

void Step() {
  g_bare->Frame();
  CountFrame();
}

}  // namespace

int main() {
  g_bare = std::make_unique<bare::BareSdl2>(/*headless=*/false);
  if (!g_bare->ok()) return 1;
  SDL_SetWindowSize(SDL_RenderGetWindow(g_bare->renderer()), PageWidth(), PageHeight());
  emscripten_set_main_loop(Step, 0, 0);
  return 0;
}
