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

// Runs of whole, none and partial coverage, of lengths that straddle the four-pixel steps,
// under opaque and translucent colours over a patterned background.
TEST(BlendRect, EveryPixelIsTheRoundedBlendWhateverTheRunsOfCoverage) {
  constexpr int kW = 37, kH = 3;
  std::vector<Uint8> coverage(kW * kH);
  for (int i = 0; i < kW * kH; ++i)
    coverage[i] = (i / 5) % 3 == 0 ? 255 : (i / 5) % 3 == 1 ? 0 : static_cast<Uint8>(i * 7);
  for (const SDL_Color c : {SDL_Color{200, 30, 99, 255}, SDL_Color{0, 255, 17, 128},
                            SDL_Color{255, 255, 255, 255}, SDL_Color{1, 2, 3, 1}}) {
    std::vector<Uint32> pixels(kW * kH), before(kW * kH);
    for (int i = 0; i < kW * kH; ++i) before[i] = pixels[i] = 0xFF000000u | (i * 2654435761u >> 8);
    const PixelTarget target{pixels.data(), kW, {0, 0, kW, kH}};
    BlendRect(target, {0, 0, kW, kH}, c, coverage.data());
    for (int i = 0; i < kW * kH; ++i)
      ASSERT_EQ(pixels[i], Expected(before[i], c, coverage[i]))
          << "pixel " << i << " alpha " << int(c.a);
  }
}

}  // namespace
}  // namespace engine
