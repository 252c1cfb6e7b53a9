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

}  // namespace
}  // namespace vorlix
