// The bare SDL2 program as a process of its own, for the start-up, memory and windowed CPU
// comparisons:
//   bare_sdl2 --frames N     headless: N frames as fast as they go, then exit
//   bare_sdl2 --window       a window at 60 frames a second (vsync, or a sleep to each
//                            frame's deadline without it) until it is closed

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bare/bare_sdl2.h"

int main(int argc, char** argv) {
  bool window = false;
  long frames = 1;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--window"))
      window = true;
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
      frames = std::atol(argv[++i]);
  }
  bare::BareSdl2 bare(!window);
  if (!bare.ok()) {
    std::fprintf(stderr, "bare_sdl2: %s\n", SDL_GetError());
    return 1;
  }
  if (!window) {
    for (long f = 0; f < frames; ++f) bare.Frame();
    return 0;
  }
  const Uint64 ticks = SDL_GetPerformanceFrequency();
  Uint64 deadline = SDL_GetPerformanceCounter();
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    bare.Frame();
    if (!bare.vsync()) {
      deadline += ticks / 60;
      const Uint64 now = SDL_GetPerformanceCounter();
      if (deadline > now)
        SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / ticks));
      else
        deadline = now;
    }
  }
}
