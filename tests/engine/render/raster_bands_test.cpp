// A picture drawn in bands on several threads is the picture drawn in one pass, byte for byte:
// every row is drawn once, by whichever thread takes it, and Run returns with all of them done.

#include "engine/render/raster_bands.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/geometry/affine2.h"
#include "engine/render/draw_list.h"
#include "engine/render/shape_cache.h"

namespace engine::testing {
namespace {

// Any split of any span of rows, run many times over (a hand-off lost between two runs would
// leave a row undrawn or hang): each row is drawn exactly once per run.
TEST(RasterBandsTest, EveryRowIsDrawnOnceWhateverTheSplit) {
  struct Case {
    int workers, top, bottom, rows;
  };
  for (const Case c : {Case{0, 0, 100, 7}, Case{1, 3, 103, 7}, Case{3, 0, 960, 30},
                       Case{3, 10, 11, 4}, Case{3, 5, 37, 1}, Case{2, 0, 64, 64}}) {
    SCOPED_TRACE(std::to_string(c.workers) + " workers, rows " + std::to_string(c.top) + ".." +
                 std::to_string(c.bottom) + " by " + std::to_string(c.rows));
    RasterBands bands(c.workers);
    std::vector<int> drawn(static_cast<std::size_t>(c.bottom), 0);
    for (int run = 1; run <= 200; ++run) {
      bands.Run(c.top, c.bottom, c.rows, [&](int top, int bottom) {
        ASSERT_LE(bottom - top, c.rows);
        for (int y = top; y < bottom; ++y) ++drawn[static_cast<std::size_t>(y)];
      });
      for (int y = 0; y < c.bottom; ++y)
        ASSERT_EQ(drawn[static_cast<std::size_t>(y)], y >= c.top ? run : 0) << "row " << y;
    }
  }
}

// A large frame of every kind of draw the list makes itself (fills opaque and translucent,
// rasters, turned shapes), over the whole target and under a clip, comes out the same drawn
// in bands on threads as drawn in one pass.
TEST(RasterBandsTest, ADrawListInBandsDrawsTheSamePixels) {
  constexpr int kW = 1080, kH = 1000;  // large enough to be shared among the threads
  struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<ShapeCache> shapes;
    Target() {
      surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
      renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
      shapes = std::make_unique<ShapeCache>(renderer);
    }
    ~Target() {
      shapes.reset();
      if (renderer) SDL_DestroyRenderer(renderer);
      if (surface) SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
  };
  auto draw = [&](Target& t, RasterBands* bands, const SDL_Rect* clip) {
    DrawList list(t.shapes.get(), t.surface, nullptr, bands);
    list.SetViewSize({kW, kH});
    list.AddFill({0, 0, kW, kH}, {238, 241, 244, 255});
    for (int i = 0; i < 60; ++i) {
      const float fi = static_cast<float>(i);
      const glm::vec2 at{37.3f + std::fmod(fi * 91.7f, 1010.f),
                         20.6f + std::fmod(fi * 53.3f, 900.f)};
      const glm::vec4 colour{0.1f + 0.013f * fi, 0.5f, 0.9f - 0.01f * fi, i % 3 ? 1.f : 0.6f};
      const Shape shape = static_cast<Shape>(i % 4);
      const float turn = i % 5 == 0 ? 0.f : 7.3f * fi;  // upright ones take the cached rasters
      const Affine2 m = Affine2::Translate(at) * Affine2::Rotate(turn);
      list.AddShape(shape, {-20.f - fi * 0.5f, -12.f}, {40.f + fi, 24.f + 0.7f * fi}, m, colour,
                    0.3f, 6.f);
    }
    list.AddFill({10, 400, 520, 300}, {30, 38, 48, 90});
    list.Prepare(1);
    list.Submit(t.renderer, clip);
    SDL_RenderFlush(t.renderer);
  };
  const SDL_Rect large{17, 33, 1050, 960}, small{17, 33, 500, 800};
  for (const SDL_Rect* part : {static_cast<const SDL_Rect*>(nullptr), &large, &small}) {
    SCOPED_TRACE(!part ? "whole" : part == &large ? "under a large clip" : "under a small clip");
    Target alone, banded;
    ASSERT_TRUE(alone.renderer && banded.renderer) << SDL_GetError();
    RasterBands bands(3);
    draw(alone, nullptr, part);
    draw(banded, &bands, part);
    for (int y = 0; y < kH; ++y)
      ASSERT_EQ(
          std::memcmp(static_cast<const Uint8*>(alone.surface->pixels) + y * alone.surface->pitch,
                      static_cast<const Uint8*>(banded.surface->pixels) + y * banded.surface->pitch,
                      kW * 4),
          0)
          << "row " << y;
  }
}

}  // namespace
}  // namespace engine::testing
