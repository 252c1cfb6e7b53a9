/*
 * Checks how a 9:16 game area is fitted into a window and how points convert between the two. A
 * table pins exact rectangles, a sweep of sizes checks the proportions where rounding matters, and
 * the last test feeds fitted rectangles to the point conversions in both directions.
 */
#include "engine/backend/letterbox.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Case {
  const char* what;
  int windowW, windowH;
  GameRect expected;
};

TEST(LetterboxTest, FitsTheLargestCentredNineBySixteenArea) {
  // Scale is the area's height over 1920. For 1920x1080 the ideal width 607.5 becomes 608, leaving
  // (1920 - 608) / 2 = 656 on the left.
  const Case cases[] = {
      {"exact default", 540, 960, {0, 0, 540, 960, 0.5f}},
      {"exact reference", 1080, 1920, {0, 0, 1080, 1920, 1.f}},
      {"tall: bars above and below", 540, 1200, {0, 120, 540, 960, 0.5f}},
      {"wide: bars left and right", 1920, 1080, {656, 0, 608, 1080, 0.5625f}},
      {"square", 800, 800, {175, 0, 450, 800, 800.f / 1920.f}},
      {"odd leftover goes after the area", 541, 960, {0, 0, 540, 960, 0.5f}},
      {"tiny", 1, 1, {0, 0, 1, 1, 1.f / 1920.f}},
      {"tiny wide", 16, 2, {7, 0, 1, 2, 2.f / 1920.f}},
      {"minimised", 0, 0, {0, 0, 0, 0, 0.f}},
      {"negative", -5, 100, {0, 0, 0, 0, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GameRect r = Letterbox(c.windowW, c.windowH);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
    EXPECT_FLOAT_EQ(r.scale, c.expected.scale);
    // A negative window size counts as zero here, so the empty rectangle still passes.
    EXPECT_LE(r.x + r.width, std::max(c.windowW, 0));
    EXPECT_LE(r.y + r.height, std::max(c.windowH, 0));
  }
}

TEST(LetterboxTest, AreaKeepsTheAspectWithinAPixelAtEverySize) {
  for (int w = 1; w <= 400; w += 7) {
    for (int h = 1; h <= 700; h += 13) {
      const GameRect r = Letterbox(w, h);
      ASSERT_FALSE(r.empty()) << w << "x" << h;
      // Either the full width or the full height is used.
      EXPECT_TRUE(r.width == w || r.height == h) << w << "x" << h;
      // One pixel of width shifts the left side by 16 and one of height shifts the right by 9,
      // hence 25.
      EXPECT_NEAR(static_cast<double>(r.width) * 16, static_cast<double>(r.height) * 9, 16.0 + 9.0)
          << w << "x" << h;
    }
  }
}

TEST(LetterboxTest, WindowPointsMapToGameCoordinatesAndBarsFallOutside) {
  const GameRect r = Letterbox(540, 1200);  // game area rows 120..1079
  // Pixel centres of the corners of the area.
  EXPECT_EQ(WindowToGame(r, {0.5f, 1079.5f}), glm::vec2(0.5f, 0.5f));
  // Game y grows upwards from the area's bottom edge: 1080 - 120.5 = 959.5.
  EXPECT_EQ(WindowToGame(r, {539.5f, 120.5f}), glm::vec2(539.5f, 959.5f));
  // On the top bar: above the area; on the bottom bar: below it.
  EXPECT_GE(WindowToGame(r, {270.f, 60.f}).y, 960.f);
  EXPECT_LT(WindowToGame(r, {270.f, 1150.f}).y, 0.f);

  const GameRect wide = Letterbox(1920, 1080);
  EXPECT_LT(WindowToGame(wide, {100.f, 500.f}).x, 0.f);
  EXPECT_GE(WindowToGame(wide, {1800.f, 500.f}).x, static_cast<float>(wide.width));
  // Quarter fractions are exact in binary floats, so the round trip can be compared without a
  // tolerance.
  const glm::vec2 p{123.25f, 456.75f};
  EXPECT_EQ(WindowToGame(wide, GameToWindow(wide, p)), p);
}

}  // namespace
}  // namespace engine
