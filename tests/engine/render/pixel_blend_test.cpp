#include "engine/render/pixel_blend.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The straight-alpha blend of one channel, rounded: what every pixel must come out as.
Uint32 Expected(Uint32 dst, SDL_Color c, unsigned coverage) {
  const unsigned a = (coverage * c.a + 127) / 255;
  const unsigned src[4] = {c.b, c.g, c.r, 255u};
  Uint32 out = 0;
  for (int k = 0; k < 4; ++k) {
    const unsigned d = (dst >> (8 * k)) & 0xFFu;
    out |= ((src[k] * a + d * (255u - a) + 127) / 255) << (8 * k);
  }
  return a ? out : dst;
}

// Runs of whole, none and partial coverage, of lengths that straddle the four- and
// sixteen-pixel steps (short runs, and long ones as in the rims and letters), under opaque and
// translucent colours over a patterned background, the rectangle cut by the target's clip.
TEST(BlendRect, EveryPixelIsTheRoundedBlendWhateverTheRunsOfCoverage) {
  constexpr int kW = 101, kH = 3;
  struct Runs {
    const char* name;
    int length;  // of each run; the kinds take turns: whole, none, partial
  };
  for (const Runs runs : {Runs{"short", 5}, Runs{"sixteen", 16}, Runs{"long", 37}}) {
    std::vector<Uint8> coverage(kW * kH);
    for (int i = 0; i < kW * kH; ++i) {
      const int kind = (i / runs.length) % 3;
      coverage[i] = kind == 0 ? 255 : kind == 1 ? 0 : static_cast<Uint8>(i * 7);
    }
    for (const SDL_Color c : {SDL_Color{200, 30, 99, 255}, SDL_Color{0, 255, 17, 128},
                              SDL_Color{255, 255, 255, 255}, SDL_Color{1, 2, 3, 1}}) {
      for (const int left : {0, 3}) {
        std::vector<Uint32> pixels(kW * kH), before(kW * kH);
        for (int i = 0; i < kW * kH; ++i)
          before[i] = pixels[i] = 0xFF000000u | (i * 2654435761u >> 8);
        const PixelTarget target{pixels.data(), kW, {left, 0, kW - left, kH}};
        BlendRect(target, {0, 0, kW, kH}, c, coverage.data());
        for (int i = 0; i < kW * kH; ++i) {
          const Uint32 want = i % kW < left ? before[i] : Expected(before[i], c, coverage[i]);
          ASSERT_EQ(pixels[i], want) << runs.name << " runs, pixel " << i << " alpha " << int(c.a)
                                     << " clipped from " << left;
        }
      }
    }
  }
}

}  // namespace
}  // namespace engine
