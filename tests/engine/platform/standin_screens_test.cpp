// Pictures of the stand-ins' screens, drawn headless at 540x960 as a run draws them.
//
// Each test checks what a player must be able to see, by the frame's pixels; with
// VORLIX_SHOTS_DIR set, it also writes its picture there (interstitial.png, video.png,
// leaderboard.png, share.png) for a person to look at.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/backend/presentation.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/game_services.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/rgb_image.h"
#include "standin_fixture.h"

namespace engine::testing {
namespace {

class StandInScreensTest : public StandInFixture {
 protected:
  /// The frame drawn last; written as `name` when VORLIX_SHOTS_DIR is set.
  RgbImage Shot(const std::string& name) {
    std::string error;
    std::optional<RgbImage> image = CaptureFrame(engine, &error);
    EXPECT_TRUE(image) << error;
    if (!image) return {};
    if (const char* dir = std::getenv("VORLIX_SHOTS_DIR"); dir && *dir) {
      std::filesystem::create_directories(dir);
      EXPECT_TRUE(SavePng(*image, std::filesystem::path(dir) / name, &error)) << error;
    }
    return *image;
  }

  /// How many pixels of the rectangle (game pixels from the top left) have colour `rgb`,
  /// within a small tolerance.
  static int Count(const RgbImage& img, glm::ivec2 lo, glm::ivec2 hi, glm::ivec3 rgb) {
    int n = 0;
    for (int y = lo.y; y < hi.y; ++y)
      for (int x = lo.x; x < hi.x; ++x) {
        const glm::ivec3 p = img.at(x, y);
        if (std::abs(p.r - rgb.r) + std::abs(p.g - rgb.g) + std::abs(p.b - rgb.b) < 12) ++n;
      }
    return n;
  }

  static constexpr glm::ivec3 kInkRgb{0x1E, 0x26, 0x30};
  static constexpr glm::ivec3 kMistRgb{0xEE, 0xF1, 0xF4};
  static constexpr glm::ivec3 kAccentRgb{0x30, 0xA4, 0x6C};
  static constexpr glm::ivec3 kGameRgb{0xEE, 0xF1, 0xF4};

  template <class A>
  Ref<A> Loaded(Ref<A> ad) {
    ad->RegisterObject(*host);
    ad->LoadAd();
    EXPECT_TRUE(StepUntil([&] { return ad->state() == AdState::Loaded; }));
    return ad;
  }
};

TEST_F(StandInScreensTest, HouseAdInterstitial) {
  Ref<InterstitialAd> ad = Loaded(ads().CreateInterstitial("p"));
  ASSERT_TRUE(ad->Show());
  StepSeconds(2.2);
  const RgbImage img = Shot("interstitial.png");
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  // The card covers the game; its title is ink on the light card; the close button, top right,
  // is lit (pressable after 2 s).
  EXPECT_GT(Count(img, {0, 0}, {540, 960}, kMistRgb), 540 * 960 / 2);
  for (glm::ivec2 corner : {glm::ivec2{0, 0}, {539, 0}, {0, 959}, {539, 959}})
    EXPECT_EQ(img.at(corner.x, corner.y), kMistRgb) << "the card reaches every edge";
  EXPECT_GT(Count(img, {60, 120}, {480, 240}, kInkRgb), 2000) << "the title";
  EXPECT_GT(Count(img, {340, 25}, {520, 85}, kAccentRgb), 3000) << "the close button";
}

}  // namespace
}  // namespace engine::testing
