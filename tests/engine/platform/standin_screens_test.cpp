// Pictures of the stand-ins' screens, drawn headless at 540x960 as a run draws them.
//
// Each test checks what a player must be able to see, by the frame's pixels; with
// VORLIX_SHOTS_DIR set, it also writes its picture there (interstitial.png, video.png,
// leaderboard.png, share.png) for a person to look at.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/backend/presentation.h"
#include "engine/input/input_state.h"
#include "engine/platform/desktop_share_sheet.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/standin_widgets.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/rgb_image.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "standin_fixture.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

class StandInScreensTest : public StandInFixture {
 protected:
  /// The frame drawn last; written as `name` when VORLIX_SHOTS_DIR is set.
  RgbImage Shot(const std::string& name) {
    Result<RgbImage> image = CaptureFrame(engine);
    EXPECT_TRUE(image) << image.error();
    if (!image) return {};
    if (const char* dir = std::getenv("VORLIX_SHOTS_DIR"); dir && *dir) {
      std::filesystem::create_directories(dir);
      Result<void> saved = SavePng(*image, std::filesystem::path(dir) / name);
      EXPECT_TRUE(saved.ok()) << saved.error();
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

TEST_F(StandInScreensTest, RewardedVideoHalfWay) {
  Ref<RewardedVideoAd> ad = Loaded(ads().CreateRewardedVideo("p"));
  ASSERT_TRUE(ad->Show());
  StepSeconds(2.5);
  const RgbImage img = Shot("video.png");
  // The bar (900 reference units from x = 90, 300 up from the bottom) is filled half-way.
  const int barY = 960 - 150;
  EXPECT_EQ(Count(img, {50, barY - 2}, {270, barY + 2}, kAccentRgb) > 0, true);
  EXPECT_GT(Count(img, {60, barY - 2}, {260, barY + 2}, kAccentRgb), 600) << "the first half";
  EXPECT_EQ(Count(img, {290, barY - 2}, {490, barY + 2}, kAccentRgb), 0) << "the second half";
}

TEST_F(StandInScreensTest, Leaderboard) {
  LocalGameServices& services = localServices();
  const ServicesCatalogue& catalogue = services.catalogue();
  const std::pair<const char*, int> players[] = {{"ABC", 37}, {"ZED", 112}, {"MIA", 8}};
  for (const auto& [name, score] : players) {
    engine.prefs().SetString("PlayerName", name);
    services.Authenticate({});
    Step();
    services.ReportScore(score, catalogue.leaderboardId);
  }
  services.ShowLeaderboardUI(catalogue.leaderboardId);
  Step();
  const RgbImage img = Shot("leaderboard.png");
  // The dark header band, three white rows, the close button at the bottom.
  EXPECT_GT(Count(img, {0, 0}, {540, 160}, kInkRgb), 540 * 100);
  EXPECT_GT(Count(img, {40, 240}, {500, 470}, {0xFF, 0xFF, 0xFF}), 3 * 440 * 40);
  EXPECT_GT(Count(img, {170, 880}, {370, 930}, kAccentRgb), 4000) << "the close button";
}

TEST_F(StandInScreensTest, AchievementsScreenHasTenRows) {
  LocalGameServices& services = localServices();
  services.ReportProgress(services.catalogue().achievements[0].id, 100.0);
  services.ReportProgress(services.catalogue().achievements[3].id, 100.0);
  services.ShowAchievementsUI();
  Step();
  const RgbImage img = Shot("achievements.png");
  EXPECT_GT(Count(img, {40, 180}, {500, 850}, {0xFF, 0xFF, 0xFF}), 10 * 440 * 40);
}

TEST_F(StandInScreensTest, ShareSheet) {
  // A frame of "the game" to share: the light background, a rim, a line of text.
  Canvas& canvas = NewCanvas("GameCanvas");
  canvas.object().transformAs<engine::RectTransform>()->Fill();
  standin::Rim(engine, canvas.object(), {0.f, 200.f}, 300.f, 11, {0.118f, 0.149f, 0.188f, 1.f});
  standin::AddLabel(
      standin::Rect(engine, "Level", canvas.object(), {0.5f, 0.5f}, {0.f, -400.f}, {1000.f, 120.f}),
      "Playing Level 42.", 80, {0.118f, 0.149f, 0.188f, 1.f}, true);
  Step();
  vorlix_test::TempFolder temp;
  const std::filesystem::path file = temp / "share-shot.png";
  Result<void> saved = SaveScreenshot(engine, file);
  ASSERT_TRUE(saved.ok()) << saved.error();
  engine.Destroy(canvas.object());

  ShareRequest request;
  request.AddFile(file)
      .SetSubject("Tap the square")
      .SetText("\nDownload the app 'Vorlix' on play store at \nhttps://vorlix.example/app");
  standIns.share->Launch(request);
  Step(2);
  const RgbImage img = Shot("share.png");
  // The picture, small, shows the shared frame's light background inside the white sheet.
  EXPECT_GT(Count(img, {165, 170}, {375, 490}, kGameRgb), 20000) << "the picture";
  EXPECT_GT(Count(img, {40, 860}, {500, 930}, kInkRgb), 8000) << "the two dark buttons";
  EXPECT_GT(Count(img, {370, 860}, {500, 930}, kAccentRgb), 3000) << "the close button";
}

// A screen on top takes the keys from the game, and the focus moves among its own buttons:
// Tab goes through the sheet's three in reading order, confirm presses the one focused.
TEST_F(StandInScreensTest, TheFocusMovesAmongTheButtonsOfTheScreenOnTop) {
  Canvas& game = NewCanvas("GameCanvas");
  game.object().transformAs<RectTransform>()->Fill();
  standin::TextButton(engine, "gameButton", game.object(), {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 140.f},
                      "Game", {0.1f, 0.1f, 0.1f, 1.f});
  ShareRequest request;
  request.SetSubject("Tap the square").SetText("Download the app");
  standIns.share->Launch(request);
  Step(2);
  ASSERT_TRUE(standIns.share->showing());
  auto press = [&](Key key) {
    engine.input().InjectKey(key, true);
    Step();
    engine.input().InjectKey(key, false);
    Step();
  };
  const auto* ui = engine.GetSystem<UIEventSystem>();
  ASSERT_NE(ui, nullptr);
  for (const char* name : {"shareCopyTextButton", "shareOpenPictureButton", "shareCloseButton"}) {
    press(Key::Tab);
    ASSERT_NE(ui->focusedButton(), nullptr);
    EXPECT_EQ(ui->focusedButton()->object().name(), name);
  }
  press(Key::Confirm);
  Step(2);
  EXPECT_FALSE(standIns.share->showing()) << "the close button was pressed";
}

}  // namespace
}  // namespace engine::testing
