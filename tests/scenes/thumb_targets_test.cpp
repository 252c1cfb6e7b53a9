// Every button a player can press is big enough for a thumb: 48 CSS pixels or more both ways
// on the smallest phone the page is tried on (360 x 640, where the 9:16 game area is the whole
// screen), that is 48/360 of the game area's width, on every screen of the game.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/platform/ad.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/share_sheet.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"
#include "menu/menu_fixture.h"
#include "play/canvas_manager.h"
#include "play/game_manager.h"
#include "save/pref_keys.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

// The test parameter is a screen's name: OpenScreen drives the game to that screen, and the test
// then measures whatever buttons take input there. A name added to the list at the end of the file
// needs a branch in OpenScreen too.
class ThumbTargetsTest : public MenuFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  // The level and the single life are stored before play starts, so the game opens with them
  // already in place.
  void OpenGameAt(int level) {
    prefs().SetInt(keys::kLevelPlayed, level);
    prefs().SetInt(keys::kLife, 1);
    StartPlaying();
  }
  // Switches the panel on directly instead of playing up to the moment that shows it.
  void ShowPanel(const char* name) {
    FindAny(name)->SetActive(true);
    StepSeconds(1.0);  // in, and faded in
  }
  // Fill and load delay are set before LoadAd, so the ad is sure of an answer after a short wait.
  // Show is called only once the state is Loaded.
  void CardUp(bool video) {
    auto& s = ads().settings();
    s.fill = engine::AdFill::On;
    s.loadDelay = 0.1;
    // Both branches are converted to the base Ref because a conditional expression needs one
    // common type.
    engine::Ref<engine::FullScreenAd> ad =
        video ? engine::Ref<engine::FullScreenAd>(ads().CreateRewardedVideo("p"))
              : engine::Ref<engine::FullScreenAd>(ads().CreateInterstitial("p"));
    ad->LoadAd();
    ASSERT_TRUE(StepUntil([&] { return ad->state() == engine::AdState::Loaded; }));
    ASSERT_TRUE(ad->Show());
    StepSeconds(video ? 1.5 : 2.5);  // its buttons work
  }
  /// Brings up the screen of that name.
  void OpenScreen(std::string_view screen) {
    if (screen == "Menu") return OpenMenu();
    if (screen == "MenuWithBanner") {
      // Fill is set before the menu opens; the assertion on the banner then keeps this case from
      // passing as a second plain "Menu".
      ads().settings().fill = engine::AdFill::On;
      OpenMenu();
      ASSERT_TRUE(Shown("adBanner"));
      return;
    }
    if (screen == "NameEntry") {
      Open("MainMenu");
      StepSeconds(1.6);
      Type("ABC");
      StepSeconds(0.2);
      ASSERT_TRUE(Shown("nameDoneBtn"));
      return;
    }
    if (screen == "NameEntryExitPanel") {
      Open("MainMenu");
      StepSeconds(1.6);
      HoldBack(1);
      StepSeconds(0.5);
      return;
    }
    if (screen == "NoInternet") {
      engine.app().SetReachability(engine::Reachability::NotReachable);
      return OpenMenu();
    }
    if (screen == "Intro" || screen == "IntroSettings") {
      LoadGame();
      WaitForIntro();
      if (screen == "IntroSettings") OpenIntroSettings();
      return;
    }
    if (screen == "Interstitial" || screen == "RewardedVideo") {
      OpenMenu();
      return CardUp(screen == "RewardedVideo");
    }
    struct Way {
      const char* screen;
      const char* press;  // on the menu
    };
    // Each row is a screen reached from the menu in one step: a button to press, or the back key
    // where press is null.
    for (const Way w : {Way{"ExitPanel", nullptr}, Way{"RestartQuestion", "OnResartClick"},
                        Way{"Leaderboard", "OnShowLeaderBoard"}, Way{"ShareSheet", "shareClick"}}) {
      if (screen != w.screen) continue;
      OpenMenu();
      if (w.press)
        Press(w.press);
      else
        HoldBack(1);
      StepSeconds(1.5);
      return;
    }
    // These parameters are also the names of the panels' objects in the game scene, so they go to
    // ShowPanel unchanged.
    for (const char* panel :
         {"gameOver", "rewardedScreen", "messageBox", "levelComplete", "exitMenu"}) {
      if (screen != panel) continue;
      OpenGameAt(10);
      return ShowPanel(panel);
    }
    FAIL() << "no screen " << screen;
  }
};

TEST_P(ThumbTargetsTest, EveryButtonIsAThumbWideAndHigh) {
  OpenScreen(GetParam());
  // The limit scales with the game area: at a width of 540 it is 540 * 48 / 360 = 72 pixels.
  const float least = static_cast<float>(engine.screen().width) * 48.f / 360.f;
  auto* ui = engine.GetSystem<engine::UIEventSystem>();
  ASSERT_NE(ui, nullptr);
  const auto buttons = ui->ButtonsTakingInput(engine);
  // With no buttons the loop below would check nothing and the test would pass.
  EXPECT_FALSE(buttons.empty()) << "a screen with buttons";
  // Turns pixels back into CSS pixels for the message only: at a width of 540, 72 pixels print as
  // 48.
  const float css = 360.f / static_cast<float>(engine.screen().width);
  for (const auto& b : buttons) {
    const glm::vec2 size = b.max - b.min;
    // The 0.01 pixel of slack absorbs float rounding in the layout.
    EXPECT_TRUE(size.x >= least - 0.01f && size.y >= least - 0.01f)
        << b.button->object().name() << " is " << size.x * css << " x " << size.y * css
        << " CSS px at 360 x 640";
  }
}

// The lambda names each case after its screen, so the parameters must be unique and made of
// letters, digits or underscores, as GoogleTest requires of test names.
INSTANTIATE_TEST_SUITE_P(Screens, ThumbTargetsTest,
                         ::testing::Values("Menu", "MenuWithBanner", "NameEntry",
                                           "NameEntryExitPanel", "ExitPanel", "RestartQuestion",
                                           "NoInternet", "Leaderboard", "ShareSheet",
                                           "Interstitial", "RewardedVideo", "Intro",
                                           "IntroSettings", "gameOver", "rewardedScreen",
                                           "messageBox", "levelComplete", "exitMenu"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace vorlix_test
