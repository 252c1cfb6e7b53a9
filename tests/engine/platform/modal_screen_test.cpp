// Full-screen screens of the stand-ins over the game and over each other: input goes to the
// one on top, Back closes it as a phone's back closes the app on top, and the game stays
// paused until the last one is gone.

#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/share_sheet.h"
#include "engine/ui/button.h"
#include "standin_fixture.h"

namespace engine::testing {
namespace {

class ModalScreenTest : public StandInFixture {
 protected:
  LocalGameServices& services() { return *engine.GetSystem<LocalGameServices>(); }
  template <class A>
  Ref<A> Loaded(Ref<A> ad) {
    ad->RegisterObject(*host);
    ad->onClosed = [this] { recorder->Note("closed"); };
    if (auto* r = dynamic_cast<RewardedVideoAd*>(ad.get()))
      r->onScreenDestroyed = [this] { recorder->Note("screen destroyed"); };
    ad->LoadAd();
    EXPECT_TRUE(StepUntil([&] { return ad->state() == AdState::Loaded; }));
    return ad;
  }
  /// Back pressed for one frame and let go in the next.
  void Back() {
    engine.input().InjectKey(Key::Escape, true);
    Step();
    engine.input().InjectKey(Key::Escape, false);
    Step();
  }
  void ShareSomething() {
    ShareRequest r;
    r.SetSubject("Tap the square").SetText("hello");
    standIns.share->Launch(r);
    Step();
  }
};

// A share sheet, an interstitial over it: the game pauses once, and resumes only when the sheet,
// the last screen up, is gone.
TEST_F(ModalScreenTest, StackedScreensKeepTheGamePausedUntilTheLastOneCloses) {
  Ref<InterstitialAd> ad = Loaded(ads().CreateInterstitial("p"));
  ShareSomething();
  ASSERT_TRUE(ad->Show());
  Step();
  StepSeconds(2.1);
  ASSERT_TRUE(Press("adCloseButton"));
  Step(2);
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "closed"})) << "the sheet is still up";
  EXPECT_TRUE(standIns.share->showing());
  engine.app().Post(Application::Notice::Resume);  // the platform says so meanwhile
  engine.app().Post(Application::Notice::FocusGained);
  Step();
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "closed"})) << "still covered";
  ASSERT_TRUE(Press("shareCloseButton"));
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "closed", "resume", "focus gained"}));
}

// Back goes to the screen on top, one screen per press; the game hears none of it, neither
// while the screen is up nor in the frames after the press that closed it.
TEST_F(ModalScreenTest, BackClosesTheScreenOnTopAndNothingUnderIt) {
  ShareSomething();
  services().ShowLeaderboardUI(services().catalogue().leaderboardId);
  Step();
  engine.input().InjectKey(Key::Escape, true);
  Step(3);  // held: one press, one screen
  EXPECT_FALSE(services().screenShowing());
  EXPECT_TRUE(standIns.share->showing());
  engine.input().InjectKey(Key::Escape, false);
  Step();
  Back();
  EXPECT_FALSE(standIns.share->showing());
  Step(3);
  EXPECT_EQ(recorder->backSeen, 0);
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "resume", "focus gained"}));

  services().ShowAchievementsUI();
  Step();
  Back();
  EXPECT_FALSE(services().screenShowing());
  EXPECT_EQ(recorder->backSeen, 0);
  Back();
  EXPECT_GT(recorder->backSeen, 0) << "with no screen up, Back is the game's again";
}

// On an interstitial Back works once its close button does; on a rewarded video it backs out
// at once: the screen ends without a close, so no reward.
TEST_F(ModalScreenTest, BackOnAnAdFollowsItsCloseRules) {
  Ref<InterstitialAd> inter = Loaded(ads().CreateInterstitial("p"));
  ASSERT_TRUE(inter->Show());
  Step();
  Back();
  EXPECT_TRUE(inter->isShowing()) << "before its close button works, Back does nothing";
  StepSeconds(2.1);
  Back();
  EXPECT_FALSE(inter->isShowing());

  Ref<RewardedVideoAd> video = Loaded(ads().CreateRewardedVideo("p"));
  journal.clear();
  ASSERT_TRUE(video->Show());
  Step();
  Back();
  EXPECT_TRUE(video->isShowing()) << "no back in a card's first second";
  StepSeconds(1.0);
  Back();
  EXPECT_FALSE(video->isShowing());
  Step();
  EXPECT_EQ(Events(),
            (Journal{"focus lost", "pause", "resume", "focus gained", "screen destroyed"}));
  EXPECT_EQ(recorder->backSeen, 0);
}

// Text typed and keys pressed while a screen is up are not the game's.
TEST_F(ModalScreenTest, TextTypedUnderAScreenReachesNoOneOfTheGame) {
  ShareSomething();
  Step();
  engine.input().InjectText("cdefgh");
  Step(2);
  EXPECT_EQ(recorder->textSeen, 0);
  ASSERT_TRUE(Press("shareCloseButton"));
  Step();
  engine.input().InjectText("ij");
  Step();
  EXPECT_EQ(recorder->textSeen, 1);
}

}  // namespace
}  // namespace engine::testing
