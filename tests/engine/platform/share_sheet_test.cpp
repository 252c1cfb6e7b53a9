#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/desktop_share_sheet.h"
#include "engine/render/rgb_image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "standin_fixture.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

class ShareSheetTest : public StandInFixture {
 protected:
  ShareSheetTest() {
    picture = dir / "shared img.png";
    // Three bytes a pixel: 60 * 100 * 3 = 18000, all the same grey.
    RgbImage img{60, 100, std::vector<std::uint8_t>(60 * 100 * 3, 0x80)};
    EXPECT_TRUE(SavePng(img, picture).ok());
    sheet().SetClipboardWriter([this](std::string_view t) {
      clipboard = t;
      return true;
    });
  }

  DesktopShareSheet& sheet() { return desktopSheet(); }
  ShareRequest Request() const {
    ShareRequest r;
    r.AddFile(picture).SetSubject("Tap the square").SetText("\nPlay Vorlix at\nexample.org");
    return r;
  }

  // Must stay declared before dir, which is initialised from it.
  vorlix_test::TempFolder temp;
  const fs::path dir = temp.path();
  fs::path picture;
  std::string clipboard;
};

TEST_F(ShareSheetTest, ASharePanelShowsThePictureCopiesTheTextAndClosesWithFocusAround) {
  sheet().Launch(Request());
  Step();
  EXPECT_TRUE(sheet().showing());
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause"}));

  // The picture, small and at its proportions (60 x 100).
  SceneObject* shot = engine.Find("sharePicture");
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(shot->GetComponent<RawImage>(), nullptr);
  const glm::vec2 size = shot->transformAs<engine::RectTransform>()->sizeDelta;
  EXPECT_NEAR(size.x / size.y, 0.6f, 1e-4f);
  EXPECT_LE(size.y, 640.f);
  EXPECT_EQ(engine.Find("shareText")->GetComponent<Text>()->text(), Request().text());

  ASSERT_TRUE(Press("shareCopyTextButton"));
  EXPECT_EQ(clipboard, Request().text());
  ASSERT_TRUE(Press("shareOpenPictureButton"));
  EXPECT_TRUE(engine.app().openedUrls().empty()) << "a headless run opens nothing";
  engine.headless = false;
  // Set before the press, so that leaving headless mode starts no real viewer.
  engine.app().SetUrlOpener([](std::string_view) { return true; });
  ASSERT_TRUE(Press("shareOpenPictureButton"));
  ASSERT_EQ(engine.app().openedUrls().size(), 1u);
  // The space in the picture's file name is expected unchanged in the link.
  EXPECT_EQ(engine.app().openedUrls()[0], "file://" + fs::absolute(picture).string());
  EXPECT_EQ(recorder->pressesSeen, 0) << "the panel's taps are not the game's";

  ASSERT_TRUE(Press("shareCloseButton"));
  EXPECT_FALSE(sheet().showing());
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "resume", "focus gained"}));
  // The picture button was pressed twice but is listed once: the headless press leaves no entry.
  EXPECT_EQ(sheet().history(),
            (std::vector{ShareEvent::Copied, ShareEvent::OpenedPicture, ShareEvent::Closed}));
}

TEST_F(ShareSheetTest, AMissingPictureShowsAsSuchAndASecondShareReplacesTheFirst) {
  Log::Capture log;
  ShareRequest missing = Request();
  // The request already holds the fixture's existing picture; adding a file that does not exist is
  // still expected to show none.
  missing.AddFile(dir / "nothing.png");
  sheet().Launch(missing);
  Step();
  EXPECT_NE(engine.Find("NoPicture"), nullptr);
  EXPECT_TRUE(log.Contains("share sheet: no picture to show"));

  sheet().Launch(Request());
  Step(2);
  EXPECT_EQ(engine.Find("NoPicture"), nullptr);
  EXPECT_NE(engine.Find("sharePicture"), nullptr);
  // Replacing the panel is not a close: no resume or second pause comes between the two launches.
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause"})) << "one panel, one pair of notices";
}

}  // namespace
}  // namespace engine::testing
