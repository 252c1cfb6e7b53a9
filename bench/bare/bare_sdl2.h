#pragma once

// The bare SDL2 program the game is measured against: each frame clears, draws 16 filled discs
// and presents, in plain SDL calls (a disc is a triangle fan through SDL_RenderGeometry), at
// 540x960 (or that picture scaled: 1080x1920 at scale 2). Headless it runs on the dummy video
// driver with the software renderer, as the game's headless runs do; windowed it opens the window
// the game opens (same window and renderer flags). Nothing of the game is used here.

#include <cmath>
#include <vector>

#include <SDL.h>

namespace bare {

class BareSdl2 {
 public:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;
  static constexpr int kSegments = 48;

  explicit BareSdl2(bool headless, int discs = 16, int scale = 1) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (headless) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
      SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    videoReady_ = true;
    const Uint32 flags = headless
                             ? SDL_WINDOW_HIDDEN
                             : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth * scale, kHeight * scale, flags);
    if (!window_) return;
    if (headless) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
      renderer_ =
          SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      SDL_RendererInfo info;
      if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    // Four rows of four discs, 40 pixels in radius, in four colours (all scaled).
    const float k = static_cast<float>(scale);
    const SDL_Color colours[4] = {
        {30, 38, 48, 255}, {229, 72, 77, 255}, {48, 164, 108, 255}, {60, 90, 200, 255}};
    for (int d = 0; d < discs; ++d) {
      const float cx = k * (90.f + 120.f * static_cast<float>(d % 4));
      const float cy = k * (180.f + 200.f * static_cast<float>(d / 4 % 4));
      Disc disc;
      const SDL_Color c = colours[d % 4];
      disc.vertices.push_back({{cx, cy}, c, {0.f, 0.f}});
      for (int i = 0; i < kSegments; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / kSegments;
        disc.vertices.push_back(
            {{cx + k * 40.f * std::cos(t), cy + k * 40.f * std::sin(t)}, c, {0, 0}});
        disc.indices.insert(disc.indices.end(), {0, 1 + i, 1 + (i + 1) % kSegments});
      }
      discs_.push_back(std::move(disc));
    }
  }

  ~BareSdl2() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  BareSdl2(const BareSdl2&) = delete;
  BareSdl2& operator=(const BareSdl2&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  bool vsync() const { return vsync_; }
  SDL_Renderer* renderer() const { return renderer_; }

  void Frame() {
    SDL_SetRenderDrawColor(renderer_, 238, 241, 244, 255);
    SDL_RenderClear(renderer_);
    for (const Disc& d : discs_)
      SDL_RenderGeometry(renderer_, nullptr, d.vertices.data(), static_cast<int>(d.vertices.size()),
                         d.indices.data(), static_cast<int>(d.indices.size()));
    SDL_RenderPresent(renderer_);
  }

 private:
  struct Disc {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  bool videoReady_ = false;
  bool vsync_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<Disc> discs_;
};

}  // namespace bare
