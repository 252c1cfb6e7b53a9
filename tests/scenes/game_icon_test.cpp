// The game's icon: the emblem of the intro (ring, hub, pins, the first one green) on a
// rounded square, transparent around it.

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>
#include <glm/vec4.hpp>

#include "scenes/game_icon.h"
#include "scenes/look.h"

namespace vorlix {
namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba At(const engine::RgbaImage& img, float x, float y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2], img.pixels[i + 3]};
}

void ExpectColour(Rgba got, glm::vec4 want, const char* what) {
  EXPECT_NEAR(got.r, want.r * 255.f, 3.f) << what;
  EXPECT_NEAR(got.g, want.g * 255.f, 3.f) << what;
  EXPECT_NEAR(got.b, want.b * 255.f, 3.f) << what;
  EXPECT_EQ(got.a, 255) << what;
}

TEST(GameIconTest, TheIconIsTheEmblemOnARoundedSquare) {
  for (int size : {64, 256}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const engine::RgbaImage icon = GameIcon(size);
    ASSERT_TRUE(icon.valid());
    ASSERT_EQ(icon.width, size);
    const float s = static_cast<float>(size);
    // Pixels per emblem unit, as the icon lays the emblem and its outer pins out.
    const float scale = 0.8f * s / (look::kEmblemBox + look::kEmblemPin);
    const float c = s / 2.f;
    const float rim = look::kEmblemBox / 2.f * scale;
    EXPECT_EQ(At(icon, 0, 0).a, 0) << "a corner is not transparent";
    EXPECT_EQ(At(icon, s - 1, s - 1).a, 0);
    ExpectColour(At(icon, c, c), look::kInk, "the hub");
    ExpectColour(At(icon, c + (rim + look::kEmblemHub / 2.f * scale) / 2.f, c), look::kBackground,
                 "between hub and ring");
    ExpectColour(At(icon, c, c - rim), look::kSuccess, "the first pin, at the top");
    const float a = glm::radians(look::EmblemPinAngle(3));
    ExpectColour(At(icon, c + std::cos(a) * rim, c - std::sin(a) * rim), look::kInk, "another pin");
  }
}

// A launcher cuts its own shape out of the maskable form and keeps at least the middle circle
// of 80% of the side: the square is opaque to its edges, and all of the emblem is inside.
TEST(GameIconTest, TheMaskableIconKeepsTheEmblemInsideTheSafeCircle) {
  for (int size : {192, 512}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const engine::RgbaImage icon = GameIcon(size, IconForm::Maskable);
    ASSERT_TRUE(icon.valid());
    ASSERT_EQ(icon.width, size);
    const float s = static_cast<float>(size);
    const float c = s / 2.f;
    ExpectColour(At(icon, 0, 0), look::kBackground, "a corner");
    ExpectColour(At(icon, s - 1, 0), look::kBackground, "another corner");
    ExpectColour(At(icon, c, c), look::kInk, "the hub");
    int outside = 0, inkInside = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Rgba p = At(icon, static_cast<float>(x), static_cast<float>(y));
        const bool background = std::abs(p.r - look::kBackground.r * 255.f) <= 3.f &&
                                std::abs(p.g - look::kBackground.g * 255.f) <= 3.f &&
                                std::abs(p.b - look::kBackground.b * 255.f) <= 3.f && p.a == 255;
        const float r =
            std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
        if (r > 0.4f * s && !background) ++outside;
        if (r <= 0.4f * s && !background) ++inkInside;
      }
    }
    EXPECT_EQ(outside, 0) << "pixels of the emblem outside the safe circle";
    // The emblem fills a good part of the circle: the icon is not a blank square.
    EXPECT_GT(inkInside, size * size / 20);
  }
}

}  // namespace
}  // namespace vorlix
