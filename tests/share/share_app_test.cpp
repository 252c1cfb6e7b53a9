// Sharing a screenshot: the capture at the end of the frame in which the share object shows,
// the PNG in the cache folder, the share sheet, the send intent, and the object hiding itself
// after each change of focus.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "base/settings.h"
#include "engine/core/log.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/application.h"
#include "engine/platform/desktop_share_sheet.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"
#include "services/services_fixture.h"
#include "share/share_app.h"
#include "support/png_file.h"

namespace vorlix_test {
namespace {

class ShareAppTest : public ServicesFixture {
 protected:
  ShareAppTest() {
    // The share object: a card of one colour over the whole screen, hidden until shown.
    card = &engine::CreateUIObject(engine, "shareImage");
    card->transformAs<engine::RectTransform>()->Fill();
    card->AddComponent<engine::Canvas>().sortingOrder = 5;
    image = &card->AddComponent<engine::Image>();
    image->SetColor({1.f, 0.f, 0.f, 1.f});
    share = &card->AddComponent<shareApp>();
    card->SetActive(false);
    Step();
  }

  std::filesystem::path File() const { return cache.path() / "shared img.png"; }
  /// The colour at the centre of the shared picture, or nothing without a readable RGB file.
  std::optional<glm::ivec3> SharedCentre() const {
    auto png = ReadRgbPng(File());
    if (!png) return std::nullopt;
    return png->at(png->width / 2, png->height / 2);
  }
  void Focus(bool on) {
    engine.app().Post(on ? engine::Application::Notice::FocusGained
                         : engine::Application::Notice::FocusLost);
    Step();
  }

  engine::SceneObject* card = nullptr;
  engine::Image* image = nullptr;
  shareApp* share = nullptr;
};

// Showing the object shares at once: the texts are set, the frame it first shows in is
// captured with it on top and written as an RGB PNG of the screen's size, and the share sheet
// gets the file with its own subject and the share text.
TEST_F(ShareAppTest, ShowingTheObjectSharesTheFrameItShowsIn) {
  card->SetActive(true);
  EXPECT_TRUE(share->isProcessing);
  EXPECT_EQ(share->shareSubject, "Vorlix (Android Game)");
  EXPECT_EQ(share->shareMessage, std::string("\nDownload the app 'Vorlix' on play store at \n") +
                                     std::string(vorlix::Settings::kStorePageUrl));
  EXPECT_FALSE(std::filesystem::exists(File())) << "the capture waits for the end of the frame";
  Step();

  auto png = ReadRgbPng(File());
  ASSERT_TRUE(png) << "no 8-bit RGB PNG at " << File();
  EXPECT_EQ(png->width, engine.screen().width);
  EXPECT_EQ(png->height, engine.screen().height);
  EXPECT_EQ(png->at(png->width / 2, png->height / 2), glm::ivec3(255, 0, 0));

  const engine::ShareRequest& sent = engine.GetSystem<engine::DesktopShareSheet>()->request();
  EXPECT_EQ(sent.file(), File());
  EXPECT_EQ(sent.subject(), "Tap the square");
  EXPECT_EQ(sent.text(), share->shareMessage);
}

// Every share overwrites the file with the latest picture.
TEST_F(ShareAppTest, TheFileHoldsTheLatestScreenshot) {
  card->SetActive(true);
  Step();
  ASSERT_EQ(SharedCentre(), glm::ivec3(255, 0, 0));
  engine::ShareSheet::Of(engine).Close();  // the sheet shows the picture: out of the way
  card->SetActive(false);                  // ends the first share
  Step();
  image->SetColor({0.f, 0.f, 1.f, 1.f});
  card->SetActive(true);
  Step();
  EXPECT_EQ(SharedCentre(), glm::ivec3(0, 0, 255));
}

// A second request while a share runs starts nothing.
TEST_F(ShareAppTest, ASecondRequestWhileOneRunsStartsNothing) {
  card->SetActive(true);
  ASSERT_EQ(share->routineCount(), 1);
  share->OnShareButtonClick();
  share->OnShareButtonClick();
  EXPECT_EQ(share->routineCount(), 1);
}

// The share routine itself, run on its own (the sheet's focus loss would hide the card before
// the intent): 0.5 s after the sheet the send intent is built through the bridge, never in
// the editor, and the routine then waits for the focus to come back before it takes new
// shares; in the editor it waits all the same.
TEST_F(ShareAppTest, TheIntentFollowsTheSheetAndTheShareEndsWithTheFocus) {
  engine::Component& driver = engine.CreateObject("driver").AddComponent<engine::Component>();
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "in the editor" : "on the device");
    engine.app().isEditor = editor;
    share->isFocus = false;
    share->shareMessage = shareApp::ShareMessage();
    engine::Log::Capture log;
    const int bridgeLines = engine::AndroidBridge::Of(engine).linesLogged();
    driver.StartRoutine(share->ShareScreenshotInAnroid());
    EXPECT_TRUE(share->isProcessing);
    StepSeconds(0.4);
    EXPECT_TRUE(engine::ShareSheet::Of(engine).showing());
    EXPECT_EQ(engine::AndroidBridge::Of(engine).linesLogged(), bridgeLines);
    StepSeconds(0.2);
    EXPECT_EQ(engine::AndroidBridge::Of(engine).linesLogged() > bridgeLines, !editor)
        << "the send intent is built 0.5 s after the sheet, and never in the editor";
    EXPECT_EQ(log.Contains("android.content.Intent"), !editor);
    StepSeconds(2);
    EXPECT_TRUE(share->isProcessing) << "still waiting for the focus";
    share->isFocus = true;
    Step();
    EXPECT_FALSE(share->isProcessing);
    engine::ShareSheet::Of(engine).Close();
    Step();
  }
}

// Any change of focus, gain or loss, hides the object 0.3 s later; showing it again shares
// again. Hiding ends a running share and clears the flag, so the next share is not dropped.
TEST_F(ShareAppTest, AFocusChangeHidesTheObjectAndTheNextShowSharesAgain) {
  for (bool gained : {false, true}) {
    SCOPED_TRACE(gained ? "focus gained" : "focus lost");
    card->SetActive(true);
    Step();
    ASSERT_TRUE(share->isProcessing);
    // The sheet's opening takes the focus; its closing gives it back (what the platform says
    // of the window while the sheet is up is not the game's to hear).
    if (gained) engine::ShareSheet::Of(engine).Close();
    Focus(gained);
    EXPECT_EQ(share->isFocus, gained);
    const double changed = engine.time().time;
    ASSERT_TRUE(StepUntil([&] { return !card->activeSelf(); }, 60));
    EXPECT_NEAR(engine.time().time - changed, shareApp::kHideDelay, kFrame + 1e-6);
    EXPECT_FALSE(share->isProcessing) << "a share cut short by the hiding blocks nothing";

    std::filesystem::remove(File());
    card->SetActive(true);
    EXPECT_TRUE(share->isProcessing);
    Step();
    EXPECT_TRUE(std::filesystem::exists(File())) << "the next show shares again";
    card->SetActive(false);
  }
}

}  // namespace
}  // namespace vorlix_test
