// The game scene's other half, in the real scene: the lives rule and the rewarded continue,
// the dialogs' buttons and their waits, the interstitial every third completed level, the
// Back key over a share card, pause and quit.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/ui_locator.h"

#include "ads/facebook_ads.h"
#include "ads/rewarded_video_ad_scene.h"
#include "base/game_session.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/application.h"
#include "engine/platform/share_sheet.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "play/game_manager.h"
#include "play/input_touch.h"
#include "play/level.h"
#include "save/pref_keys.h"
#include "share/share_app.h"
#include "support/game_fixture.h"
#include "support/png_file.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;
using Quorvel::ABC::GameManager;
using Quorvel::ABC::InputTouch;

int LinesWith(const engine::Log::Capture& log, std::string_view text) {
  const auto lines = log.lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

constexpr std::string_view kNotLoaded = "Interstitial Ad not loaded!";

class GameDialogsTest : public GameFixture {
 protected:
  GameDialogsTest() {
    // The main menu of these tests: an empty scene, so that what a load writes is the game's.
    engine.RegisterScene("MainMenu", [](engine::Engine& e) { e.CreateObject("menuStandIn"); });
  }

  engine::SceneObject& Obj(std::string_view name) {
    engine::SceneObject* o = FindAny(name);
    if (!o) {
      ADD_FAILURE() << "the scene has no object " << name;
      std::abort();
    }
    return *o;
  }
  bool Shown(std::string_view name) { return Obj(name).activeSelf(); }
  bool TouchOn() { return Obj("inputTouch").GetComponent<InputTouch>()->enabled(); }
  RewardedVideoAdScene& rewardConti() { return *game().rewardConti; }

  /// The game-over panel up and touch input off, as the last life lost leaves them (taps on
  /// the panels' buttons are taps for the game too).
  void ShowGameOver() {
    Obj("gameOver").SetActive(true);
    Obj("inputTouch").GetComponent<InputTouch>()->set_enabled(false);
  }
  /// A share card up without its share (its share component off), so that no share sheet
  /// takes the back key: the game's own rule for Back over a card, as it is in the 0.3 s
  /// between the sheet's closing and the card's hiding.
  void ShowCardAlone(std::string_view card) {
    Obj(card).GetComponent<shareApp>()->set_enabled(false);
    Obj(card).SetActive(true);
  }
  /// Closes the share sheet that a share card opened, as the player would.
  void CloseShareSheet() {
    ASSERT_TRUE(StepUntil([&] { return engine.Find("shareCloseButton") != nullptr; }, 10));
    Press("shareCloseButton");
  }
  /// Plays level 10 with one life left and fires into a rim pin: the game-over panel is up.
  void LoseTheLastLife() {
    prefs().SetInt(keys::kLevelPlayed, 10);
    prefs().SetInt(keys::kLife, 1);
    StartPlaying();
    ASSERT_TRUE(ShootIntoRimPin());
    ASSERT_TRUE(StepUntil([&] { return !outcomes.failStart.empty(); }, 30)) << "no contact";
    ASSERT_TRUE(Shown("gameOver"));
  }
  /// Steps until `done`, returning the game time it took from now.
  std::optional<double> SecondsUntil(const std::function<bool()>& done, int maxFrames = 120) {
    const double start = engine.time().time;
    if (!StepUntil(done, maxFrames)) return std::nullopt;
    return engine.time().time - start;
  }
  /// Ads on, quick: fills in 0.2 s, videos of 2 s that may be skipped after 1 s (a card takes
  /// nothing in its first second).
  void QuickAds() {
    auto& s = ads().settings();
    s.fill = engine::AdFill::On;
    s.loadDelay = 0.2;
    s.videoLength = 2.0;
    s.videoSkipDelay = 1.0;
    s.interstitialCloseDelay = 1.0;
  }
  /// Closes the full-screen card once its close button takes presses.
  void CloseCard() {
    ASSERT_TRUE(StepUntil([&] {
      engine::SceneObject* close = engine.Find("adCloseButton");
      return close && close->GetComponent<engine::Button>()->interactable;
    })) << "no card with a close button";
    Press("adCloseButton");
  }
};

// ---- Lives and the rewarded continue ------------------------------------------------------

// The last life lost: "Life" 0, the panel up, touch off, "FromGamePlay" 2, an interstitial
// requested; the same level is rebuilt behind the panel and taps fire nothing.
TEST_F(GameDialogsTest, TheLastLifeLostShowsTheGameOverPanelAndRequestsAnInterstitial) {
  engine::Log::Capture log;
  LoseTheLastLife();
  EXPECT_EQ(LinesWith(log, kNotLoaded), 1) << "with ads off the request finds none loaded";
  EXPECT_EQ(prefs().GetInt(keys::kLife), 0);
  EXPECT_EQ(prefs().GetInt(keys::kFromGamePlay), 2);
  EXPECT_FALSE(TouchOn());
  ASSERT_TRUE(StepUntil([&] { return !game().isGameOver; }, 120)) << "the level is rebuilt";
  EXPECT_EQ(game().currentLevel()->levelNumber, 10);
  const std::size_t waiting = game().waitingDots().size();
  TapShot();
  Step(10);
  EXPECT_EQ(game().waitingDots().size(), waiting);
  EXPECT_TRUE(Shown("gameOver"));
}

// The panel comes up unseen (its fade waits for the fail flash): a tap where its Menu button
// is about to be does nothing, so the rewarded continue is not thrown away; the same tap once
// the panel is shown leaves for the menu.
TEST_F(GameDialogsTest, TheGameOverPanelsButtonsActOnlyOnceItIsShown) {
  LoseTheLastLife();
  const auto at = engine::LocateUIObject(engine, "onMainMenuClick");
  ASSERT_TRUE(at.has_value());
  StepSeconds(0.1);
  engine.input().InjectTap(*at);
  Step(2);
  StepSeconds(0.6);
  EXPECT_EQ(engine.sceneName(), "GamePlay") << "a tap on the unseen panel";
  EXPECT_TRUE(Shown("gameOver"));
  engine.input().InjectTap(*at);
  Step(2);
  ASSERT_TRUE(StepUntil([&] { return engine.sceneName() == "MainMenu"; }, 120))
      << "the same tap on the shown panel";
}

// The continue always leaves two lives, whatever the count was, and "Achievement10" is set
// only when it was not yet earned.
TEST_F(GameDialogsTest, TheContinueLeavesTwoLivesWhateverBefore) {
  struct Case {
    std::optional<int> life, mark;
  };
  StartPlaying();
  for (Case c : {Case{0, std::nullopt}, Case{-1, 0}, Case{1, 1}, Case{3, std::nullopt},
                 Case{std::nullopt, 1}}) {
    SCOPED_TRACE("life " + (c.life ? std::to_string(*c.life) : "absent") + ", mark " +
                 (c.mark ? std::to_string(*c.mark) : "absent"));
    prefs().DeleteKey(keys::kLife);
    prefs().DeleteKey(keys::AchievementKey(10));
    if (c.life) prefs().SetInt(keys::kLife, *c.life);
    if (c.mark) prefs().SetInt(keys::AchievementKey(10), *c.mark);
    prefs().SetInt(keys::kFromGamePlay, 2);
    ShowGameOver();
    Obj("rewardedScreen").SetActive(true);

    Press("OnRewardedBtnClick");
    EXPECT_TRUE(Shown("rewardedScreen")) << "the continue waits 0.3 s";
    const auto waited = SecondsUntil([&] { return !Shown("rewardedScreen"); });
    ASSERT_TRUE(waited);
    EXPECT_NEAR(*waited, GameManager::kDialogWait - kFrame, kOneFrame);
    EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
    EXPECT_EQ(game().lifeCount->text(), "Life : 2/3");
    EXPECT_EQ(prefs().GetInt(keys::kFromGamePlay), 0);
    EXPECT_FALSE(Shown("gameOver"));
    EXPECT_TRUE(TouchOn());
    EXPECT_EQ(prefs().GetInt(keys::AchievementKey(10)), 1);
  }
}

// Pressed twice, the button starts two routines; both act, each after its own wait, and the
// store stays whole.
TEST_F(GameDialogsTest, TheContinuePressedTwiceActsTwiceHarmlessly) {
  StartPlaying();
  prefs().SetInt(keys::kLife, 0);
  ShowGameOver();
  Obj("rewardedScreen").SetActive(true);
  Press("OnRewardedBtnClick");
  Press("OnRewardedBtnClick");
  ASSERT_TRUE(StepUntil([&] { return !Shown("rewardedScreen"); }, 60)) << "the first acts";
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
  // The game over again before the second press's wait ends: the second continue acts too.
  prefs().SetInt(keys::kLife, 0);
  ShowGameOver();
  Obj("rewardedScreen").SetActive(true);
  const auto second = SecondsUntil([&] { return !Shown("rewardedScreen"); }, 10);
  ASSERT_TRUE(second) << "the second press acts as well";
  EXPECT_NEAR(*second, 2 * kFrame, kOneFrame) << "two frames after the first, as pressed";
  StepSeconds(0.5);
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
  EXPECT_EQ(prefs().GetInt(keys::kFromGamePlay), 0);
  EXPECT_EQ(prefs().GetInt(keys::AchievementKey(10)), 1);
  EXPECT_FALSE(Shown("rewardedScreen"));
  EXPECT_TRUE(TouchOn());
  ASSERT_TRUE(ShootClear()) << "the level plays on";
}

// The whole road: game over, the interstitial closed, the video watched to its end and closed,
// the reward panel, the continue; then taps fire pins again with two lives.
TEST_F(GameDialogsTest, AWatchedVideoContinuesTheLevelWithTwoLives) {
  QuickAds();
  engine::Log::Capture log;
  LoseTheLastLife();
  CloseCard();  // the game over's interstitial
  ASSERT_TRUE(rewardConti().isLoaded);
  Press("toGetLife");
  ASSERT_NE(ads().showing(), nullptr) << "the video is on screen";
  EXPECT_FALSE(Shown("messageBox"));
  ASSERT_TRUE(StepUntil([&] { return log.Contains("Rewarded video ad not validated"); }));
  CloseCard();
  Step();
  EXPECT_TRUE(log.Contains("Rewarded video ad did close."));
  EXPECT_TRUE(Shown("rewardedScreen"));
  EXPECT_TRUE(Shown("gameOver")) << "the reward panel is over the game-over panel";

  Press("OnRewardedBtnClick");
  StepSeconds(GameManager::kDialogWait);
  EXPECT_FALSE(Shown("gameOver"));
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
  // The failed attempt's replay comes once its animation, held by the ads' pauses, has run.
  ASSERT_TRUE(StepUntil([&] { return !game().isGameOver; }, 120));
  EXPECT_TRUE(TouchOn());
  const std::size_t waiting = game().waitingDots().size();
  ASSERT_TRUE(ShootClear());
  EXPECT_EQ(game().waitingDots().size(), waiting - 1);
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
}

// With no video loaded, the button shows the message box and starts a load; the game-over
// panel stays. Once that load has filled, the same button shows the video.
TEST_F(GameDialogsTest, NoVideoLoadedShowsTheMessageBoxAndLoadsOne) {
  QuickAds();
  ads().settings().fill = engine::AdFill::Fail;
  LoseTheLastLife();
  StepSeconds(0.5);
  ASSERT_FALSE(rewardConti().isLoaded);
  ads().settings().fill = engine::AdFill::On;
  engine::Ref<engine::RewardedVideoAd> failed = rewardConti().rewardedVideoAd;

  Press("toGetLife");
  EXPECT_TRUE(Shown("messageBox"));
  EXPECT_TRUE(Shown("gameOver"));
  EXPECT_EQ(ads().showing(), nullptr);
  ASSERT_TRUE(rewardConti().rewardedVideoAd);
  EXPECT_NE(rewardConti().rewardedVideoAd.get(), failed.get());
  EXPECT_EQ(rewardConti().rewardedVideoAd->state(), engine::AdState::Loading);
  EXPECT_FALSE(failed) << "the failed video is let go";

  Press("OnmessageBoxClick");
  const auto waited = SecondsUntil([&] { return !Shown("messageBox"); });
  ASSERT_TRUE(waited);
  EXPECT_NEAR(*waited, GameManager::kDialogWait - kFrame, kOneFrame);
  ASSERT_TRUE(StepUntil([&] { return rewardConti().isLoaded; }));
  Press("toGetLife");
  EXPECT_NE(ads().showing(), nullptr);
  EXPECT_FALSE(Shown("messageBox"));
}

// A video closed after its bar and then its screen gone shows the reward panel; a screen gone
// without a close (backed out of) shows nothing and says so in two lines.
class RewardPanelTest : public GameDialogsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RewardPanelTest, OnlyAClosedVideoEarnsTheRewardPanel) {
  const bool watched = GetParam();
  QuickAds();
  engine::Log::Capture log;
  LoseTheLastLife();
  CloseCard();
  ASSERT_TRUE(StepUntil([&] { return rewardConti().isLoaded; }));
  Press("toGetLife");
  if (watched) {
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Rewarded video ad not validated"); }));
  }
  CloseCard();
  Step();
  EXPECT_EQ(Shown("rewardedScreen"), watched);
  EXPECT_EQ(rewardConti().didClose, watched);
  EXPECT_EQ(log.Contains("Rewarded video activity destroyed without being closed first."),
            !watched);
  EXPECT_EQ(log.Contains("Game should resume. User should not get a reward."), !watched);
  EXPECT_EQ(prefs().GetInt(keys::kLife), 0) << "nothing is given before the continue";
}

INSTANTIATE_TEST_SUITE_P(ClosedOrBackedOut, RewardPanelTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Watched" : "BackedOut"; });

// ---- The interstitial cadence and the Back key --------------------------------------------

// "videoCount" at 3 goes back to 0 in the next frame with one interstitial request; below 3
// nothing happens.
TEST_F(GameDialogsTest, TheThirdCompletedLevelBringsOneInterstitialRequest) {
  StartPlaying();
  for (auto [before, after, requests] : {std::tuple{3, 0, 1}, {2, 2, 0}, {0, 0, 0}}) {
    SCOPED_TRACE("videoCount " + std::to_string(before));
    engine::Log::Capture log;
    prefs().SetInt(keys::kVideoCount, before);
    Step();
    EXPECT_EQ(prefs().GetInt(keys::kVideoCount), after);
    Step(30);
    EXPECT_EQ(LinesWith(log, kNotLoaded), requests);
  }
}

// Held Escape does nothing without a share card; over either share card it opens the exit
// menu and requests an interstitial in every frame it is held.
TEST_F(GameDialogsTest, TheBackKeyActsOnlyOverAShareCard) {
  StartPlaying();
  for (const char* card : {"", "sharegameOver", "shareImage2"}) {
    SCOPED_TRACE(*card ? card : "no share card");
    if (*card) ShowCardAlone(card);
    Step();
    engine::Log::Capture log;
    engine.input().InjectKey(engine::Key::Escape, true);
    Step(12);
    engine.input().InjectKey(engine::Key::Escape, false);
    Step(5);
    EXPECT_EQ(Shown("exitMenu"), *card != '\0');
    EXPECT_EQ(LinesWith(log, kNotLoaded), *card ? 12 : 0);
    for (const char* name : {"sharegameOver", "shareImage2", "exitMenu"})
      Obj(name).SetActive(false);
  }
}

// A share card shows the share sheet over the game: Back closes the sheet, and the game under
// it neither opens its exit menu nor asks for an interstitial. An interstitial over the sheet
// keeps the game paused until the sheet, the last screen, is gone too.
TEST_F(GameDialogsTest, TheShareSheetTakesBackAndKeepsTheGamePausedUnderAnAd) {
  QuickAds();
  StartPlaying();
  engine::Log::Capture log;
  Obj("sharegameOver").SetActive(true);
  ASSERT_TRUE(StepUntil([&] { return engine::ShareSheet::Of(engine).showing(); }, 10));
  Step();
  EXPECT_EQ(engine.time().timeScale, 0.f);
  game().inter->ShowInterstitial();
  Step();
  ASSERT_NE(ads().showing(), nullptr);
  CloseCard();
  Step(2);
  EXPECT_EQ(engine.time().timeScale, 0.f) << "the sheet is still up";
  engine.input().InjectKey(engine::Key::Escape, true);
  Step(3);
  engine.input().InjectKey(engine::Key::Escape, false);
  Step();
  EXPECT_FALSE(engine::ShareSheet::Of(engine).showing());
  EXPECT_FALSE(Shown("exitMenu"));
  EXPECT_EQ(ads().showing(), nullptr);
  EXPECT_EQ(LinesWith(log, kNotLoaded), 0);
  EXPECT_EQ(engine.time().timeScale, 1.f);
}

// Escape held for ten seconds over a share card, with ads on: a request in every frame, and
// the ad objects that are no longer held are freed, so their count stays flat.
TEST_F(GameDialogsTest, HoldingBackOverAShareCardKeepsTheAdsFlat) {
  QuickAds();
  StartPlaying();
  ShowCardAlone("sharegameOver");
  engine.input().InjectKey(engine::Key::Escape, true);
  std::size_t most = 0;
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    most = std::max(most, ads().liveAds().size());
  }
  engine.input().InjectKey(engine::Key::Escape, false);
  Step();
  EXPECT_TRUE(Shown("exitMenu"));
  // The banner, the rewarded video, a card on screen and the newest interstitial.
  EXPECT_LE(most, 4u);
}

// ---- The dialogs' buttons -----------------------------------------------------------------

// The exit menu's "no" hides both share cards and itself after 0.5 s; its "yes" loads the main
// menu after 0.5 s and writes no key.
TEST_F(GameDialogsTest, TheExitMenuActsAfterHalfASecond) {
  StartPlaying();
  ShowGameOver();
  Obj("sharegameOver").SetActive(true);
  Obj("shareImage2").SetActive(true);
  Obj("exitMenu").SetActive(true);
  CloseShareSheet();
  Press("OnexitMenuNOClick");
  auto waited = SecondsUntil([&] { return !Shown("exitMenu"); });
  ASSERT_TRUE(waited);
  EXPECT_NEAR(*waited, GameManager::kExitMenuWait - kFrame, kOneFrame);
  EXPECT_FALSE(Shown("sharegameOver"));
  EXPECT_FALSE(Shown("shareImage2"));

  Obj("exitMenu").SetActive(true);
  const auto before = prefs().values();
  Press("OnexitMenuYESClick");
  waited = SecondsUntil([&] { return engine.sceneName() == "MainMenu"; });
  ASSERT_TRUE(waited);
  EXPECT_NEAR(*waited, GameManager::kExitMenuWait, kOneFrame);
  EXPECT_EQ(prefs().values(), before);
}

// The game-over panel's way back writes "backMain" and "FromGamePlay" 1 with the load after
// 0.3 s; the final panel's way back writes nothing, so "FromGamePlay" keeps its 2.
TEST_F(GameDialogsTest, OnlyTheGameOverWayBackRecordsTheLeaving) {
  struct Case {
    const char* panel;
    const char* button;
    int backMain, fromGamePlay;
  };
  for (Case c : {Case{"gameOver", "onMainMenuClick", 1, 1},
                 Case{"levelComplete", "LevelCompleteonMainMenuClick", 0, 2}}) {
    SCOPED_TRACE(c.button);
    StartPlaying();
    prefs().SetInt(keys::kBackMain, 0);
    prefs().SetInt(keys::kFromGamePlay, 2);
    ShowGameOver();
    Obj(c.panel).SetActive(true);
    Press(c.button);
    EXPECT_EQ(prefs().GetInt(keys::kBackMain), 0) << "nothing before the wait";
    const auto waited = SecondsUntil([&] { return engine.sceneName() == "MainMenu"; });
    ASSERT_TRUE(waited);
    EXPECT_NEAR(*waited, GameManager::kDialogWait, kOneFrame);
    EXPECT_EQ(prefs().GetInt(keys::kBackMain), c.backMain);
    EXPECT_EQ(prefs().GetInt(keys::kFromGamePlay), c.fromGamePlay);
  }
}

// The game-over share card reads "Playing Level N." with the level on screen (the session's);
// the final panel's button shows the other card.
TEST_F(GameDialogsTest, TheShareButtonsShowTheirCards) {
  StartPlaying();
  for (std::optional<int> count : {std::optional<int>{}, std::optional<int>{42}}) {
    SCOPED_TRACE(count ? std::to_string(*count) : "the level started");
    if (count) Quorvel::ABC::GameSession::Of(engine).ShowLevel(*count);
    ShowGameOver();
    Press("onshareGameOverClick");
    EXPECT_FALSE(Shown("sharegameOver"));
    StepSeconds(GameManager::kDialogWait);
    ASSERT_TRUE(Shown("sharegameOver"));
    EXPECT_EQ(Obj("sharegameOver").GetChild(1).GetComponent<engine::Text>()->text(),
              count ? "Playing Level 42." : "Playing Level 1.");
    CloseShareSheet();
    Obj("sharegameOver").SetActive(false);
    Obj("gameOver").SetActive(false);
  }
  Obj("gameOver").SetActive(false);
  Obj("levelComplete").SetActive(true);
  Press("LevelCompleteonShareClick");
  StepSeconds(GameManager::kDialogWait);
  EXPECT_TRUE(Shown("shareImage2"));
}

// A press on a dialog button that is shown and enabled is never lost: the level build that
// comes while its routine waits (the replay after the fail) stops the level's routines only.
TEST_F(GameDialogsTest, ALevelBuildLeavesAPressedDialogToAct) {
  LoseTheLastLife();
  ASSERT_TRUE(StepUntil([&] { return !outcomes.failComplete.empty(); }, 60));
  Press("onMainMenuClick");  // the replay's build comes 0.3 s after the fail's end
  StepSeconds(1);
  EXPECT_EQ(engine.sceneName(), "MainMenu");
  EXPECT_EQ(prefs().GetInt(keys::kBackMain), 1);
}

// The reward panel's button pressed just before the failed attempt's replay is built: the
// continue happens all the same.
TEST_F(GameDialogsTest, TheContinuePressedBeforeTheReplayIsNotLost) {
  LoseTheLastLife();
  ASSERT_TRUE(StepUntil([&] { return !outcomes.failComplete.empty(); }, 60));
  Obj("rewardedScreen").SetActive(true);  // as a video closed meanwhile would leave it
  Press("OnRewardedBtnClick");
  StepSeconds(1);
  EXPECT_EQ(prefs().GetInt(keys::kLife), 2);
  EXPECT_FALSE(Shown("rewardedScreen"));
  EXPECT_FALSE(Shown("gameOver"));
  EXPECT_TRUE(TouchOn());
}

// ---- The share card's picture -------------------------------------------------------------

class DrawnDialogsTest : public GameFixture {
 protected:
  DrawnDialogsTest() : GameFixture(/*draw=*/true) {}
};

// The game-over share writes, at the end of the frame the card shows in, an RGB PNG of the
// screen's size in the cache folder, with the card on it.
TEST_F(DrawnDialogsTest, TheSharedPictureShowsTheCard) {
  prefs().SetInt(keys::kLevelCount, 7);
  StartPlaying();
  FindAny("gameOver")->SetActive(true);
  const std::filesystem::path file = cache.path() / "shared img.png";
  Press("onshareGameOverClick");
  ASSERT_TRUE(StepUntil([&] { return FindAny("sharegameOver")->activeSelf(); }, 30));
  auto png = ReadRgbPng(file);
  ASSERT_TRUE(png) << "no RGB PNG at the end of the card's first frame";
  EXPECT_EQ(png->width, 540);
  EXPECT_EQ(png->height, 960);
  // The card is white paper in the middle, with the rim's ink hub at its centre.
  EXPECT_EQ(png->at(270, 150), glm::ivec3(255, 255, 255));
  const glm::ivec3 hub = png->at(270, 470);
  EXPECT_LT(hub.x + hub.y + hub.z, 200) << "the rim's hub";
}

// ---- Pause and quit -----------------------------------------------------------------------

// Pausing stops game time; resuming restarts it at 60 frames a second; both drop the unused
// cached pictures. The game itself saves nothing on pause, but the platform's pause, as it
// comes, saves the store: a phone may end an app in the background without another word.
// Quitting saves the store.
TEST_F(GameDialogsTest, PauseStopsTimeAndQuitSaves) {
  const std::filesystem::path file = cache.path() / "prefs.json";
  engine.SetPrefs(engine::PrefStore(file));
  StartPlaying();
  std::filesystem::remove(file);
  engine.time().targetFrameRate = 30;
  engine::Log::SetTracing(true);
  engine::Log::Capture log;
  prefs().SetInt(keys::kLife, 1);
  engine.app().Post(engine::Application::Notice::Pause);
  Step();
  EXPECT_EQ(engine.time().timeScale, 0.f);
  ASSERT_TRUE(std::filesystem::exists(file)) << "the platform's pause saves the store";
  EXPECT_EQ(engine::PrefStore(file).GetInt(keys::kLife), 1);
  std::filesystem::remove(file);
  const double t = engine.time().time;
  Step(30);
  EXPECT_EQ(engine.time().time, t);
  engine.app().Post(engine::Application::Notice::Resume);
  Step();
  engine::Log::SetTracing(false);
  EXPECT_EQ(engine.time().timeScale, 1.f);
  EXPECT_EQ(engine.time().targetFrameRate, 60);
  EXPECT_EQ(LinesWith(log, "unused assets unloaded"), 2);
  EXPECT_FALSE(std::filesystem::exists(file)) << "resuming saves nothing";

  prefs().SetInt(keys::kLife, 2);
  engine.NotifyQuit();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(engine::PrefStore(file).GetInt(keys::kLife), 2);
}

}  // namespace
}  // namespace vorlix_test
