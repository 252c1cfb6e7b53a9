/*
 * Drives the ad network through simulated frames and checks which notices each kind of ad sends,
 * in what order and how long after the call that caused them. Wire turns an ad's callbacks into
 * entries of the journal that also receives the application's focus and pause notices, so one list
 * shows how the two interleave. Loaded takes an ad through its fill and empties that journal. From
 * there a test calls Show, steps for the notices to arrive, waits until the card accepts input and
 * presses its parts by object name.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/ad_network.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tree.h"
#include "standin_fixture.h"

namespace engine::testing {
namespace {

static_assert(!std::is_copy_constructible_v<InterstitialAd>, "ads are owned by the network");

class AdNetworkTest : public StandInFixture {
 protected:
  /// Every notification of `ad` goes into the journal.
  void Wire(Ad& ad) {
    // Notices are delivered only while the registered object lives, so an ad wired without this
    // line would leave the journal empty.
    ad.RegisterObject(*host);
    ad.onLoaded = [this] { recorder->Note("loaded"); };
    ad.onFailedToLoad = [this](std::string_view e) { recorder->Note("failed: " + std::string(e)); };
    ad.onImpression = [this] { recorder->Note("impression"); };
    ad.onClicked = [this] { recorder->Note("clicked"); };
    // Taking the base type lets one helper serve all ad kinds: a banner matches neither cast, an
    // interstitial gains only the closing notice, and a rewarded video gets both groups.
    if (auto* f = dynamic_cast<FullScreenAd*>(&ad))
      f->onClosed = [this] { recorder->Note("closed"); };
    if (auto* r = dynamic_cast<RewardedVideoAd*>(&ad)) {
      r->onRewardValidated = [this] { recorder->Note("validated"); };
      r->onRewardNotValidated = [this] { recorder->Note("not validated"); };
      r->onScreenDestroyed = [this] { recorder->Note("screen destroyed"); };
    }
  }

  template <class A>
  Ref<A> Loaded(Ref<A> ad) {
    Wire(*ad);
    ad->LoadAd();
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns the ad. The clear below then drops the "loaded" entry, so a test's
    // expected journal starts at Show.
    EXPECT_TRUE(StepUntil([&] { return ad->state() == AdState::Loaded; }));
    journal.clear();
    return ad;
  }

  // False has two meanings here: no card is up, or its button is still counting down. A test that
  // needs to tell them apart has to check isShowing or the journal as well.
  bool CloseShows() {
    SceneObject* close = engine.Find("adCloseButton");
    return close && close->GetComponent<Button>()->interactable;
  }
};

TEST_F(AdNetworkTest, AnInterstitialLoadsShowsAndClosesWithFocusAndPauseAroundItsCard) {
  Log::Capture log;
  Ref<InterstitialAd> ad = ads().CreateInterstitial("100000000000001_200000000000002");
  Wire(*ad);
  ad->LoadAd();
  EXPECT_EQ(ad->state(), AdState::Loading);
  EXPECT_FALSE(ad->Show()) << "nothing to show before the fill";
  ASSERT_TRUE(StepUntil([&] { return !journal.empty(); }));
  EXPECT_EQ(Events(), Journal{"loaded"});
  // The clock is read as an absolute time, so nothing may be stepped before LoadAd in this test.
  // Stepping in whole frames can overshoot by up to one frame, hence the 1/60 s of tolerance.
  EXPECT_NEAR(now(), 1.0, 1.0 / 60 + 1e-6) << "a fill takes 1 s of the engine's real time";
  journal.clear();

  ASSERT_TRUE(ad->Show());
  EXPECT_TRUE(journal.empty()) << "notices never arrive inside the call";
  Step();
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "impression"}));
  EXPECT_EQ(ads().showing(), ad.get());
  journal.clear();

  // The close button counts down from 2 s and takes no press before.
  const double shownAt = now();
  EXPECT_FALSE(CloseShows());
  // Press returning true says only that the press was made, not that the button acted on it: the
  // journal stays empty and the ad is still showing after both early presses.
  ASSERT_TRUE(Press("adCloseButton"));
  StepSeconds(1.0);
  ASSERT_TRUE(Press("adCloseButton"));
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(ad->isShowing());
  ASSERT_TRUE(StepUntil([&] { return CloseShows(); }));
  EXPECT_NEAR(now() - shownAt, 2.0, 1.0 / 60 + 1e-6);

  ASSERT_TRUE(Press("adCloseButton"));
  // The application resumes and regains focus before the ad reports its closing, so a closed
  // handler already runs in a resumed game.
  EXPECT_EQ(Events(), (Journal{"resume", "focus gained", "closed"}));
  EXPECT_EQ(ad->state(), AdState::Shown);
  EXPECT_EQ(engine.Find("adCard"), nullptr) << "the card is gone";
  EXPECT_FALSE(ad->Show()) << "one show per fill";
  ad->LoadAd();
  EXPECT_TRUE(StepUntil([&] { return ad->state() == AdState::Loaded; })) << "a used ad loads again";
  EXPECT_TRUE(log.Contains("house ads: interstitial #1 closed"));
}

TEST_F(AdNetworkTest, WhileACardIsUpTheGamesPollingSeesNoPressButTheCardsButtonsDo) {
  Ref<InterstitialAd> ad = Loaded(ads().CreateInterstitial("p"));
  engine.input().InjectTap({270.f, 480.f});
  Step(2);
  EXPECT_EQ(recorder->pressesSeen, 1) << "before the card, taps reach the game";

  ASSERT_TRUE(ad->Show());
  Step();
  // The card ignores taps in its first second, so the wait comes before the tap. With the second
  // wait below, the close press falls just after the 2 s countdown.
  StepSeconds(1.0);
  engine.input().InjectTap({270.f, 480.f});  // on the card: the ad's click
  Step(2);
  StepSeconds(1.0);
  ASSERT_TRUE(Press("adCloseButton"));
  EXPECT_EQ(recorder->pressesSeen, 1) << "taps on the card never reach the game";
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "impression", "clicked", "resume",
                               "focus gained", "closed"}));

  engine.input().InjectTap({270.f, 480.f});
  Step(2);
  EXPECT_EQ(recorder->pressesSeen, 2) << "after the card, taps reach the game again";
}

TEST_F(AdNetworkTest, ARewardedVideoWatchedToItsEndIsClosedThenItsScreenEnds) {
  Ref<RewardedVideoAd> ad = Loaded(ads().CreateRewardedVideo("p"));
  // The reward flow disposes the ad when it is closed; the screen's end still comes.
  ad->onClosed = [this, ad] {
    // This handler replaces the one set by Wire, so it has to note the closing itself.
    recorder->Note("closed");
    ad->Dispose();
  };
  ASSERT_TRUE(ad->Show());
  Step();
  StepSeconds(2.5);
  EXPECT_TRUE(CloseShows()) << "the player may back out after 1 s";
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "impression"}));
  // The waits add up to 5.1 s. The validation result arrives during this second one, while the
  // card is still up, and does not depend on the close button.
  StepSeconds(2.6);
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "impression", "not validated"}));
  journal.clear();

  ASSERT_TRUE(Press("adCloseButton"));
  EXPECT_EQ(Events(), (Journal{"resume", "focus gained", "closed", "screen destroyed"}));
  EXPECT_FALSE(ad) << "disposed in its closed handler";
  Step(3);
  EXPECT_TRUE(ads().liveAds().empty());
}

TEST_F(AdNetworkTest, ARewardedVideoBackedOutOfEarlyEndsItsScreenWithoutClosed) {
  Ref<RewardedVideoAd> ad = Loaded(ads().CreateRewardedVideo("p"));
  ASSERT_TRUE(ad->Show());
  Step();
  StepSeconds(0.5);
  EXPECT_FALSE(CloseShows()) << "no way out in the first second";
  // Pressed at about 0.5 s this does nothing; the same press at about 1.1 s ends the screen. The
  // journal therefore holds one resume, and neither a closed nor a validation entry, since the
  // video was not watched to its end.
  ASSERT_TRUE(Press("adCloseButton"));
  StepSeconds(0.6);
  ASSERT_TRUE(Press("adCloseButton"));
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "impression", "resume", "focus gained",
                               "screen destroyed"}));
  EXPECT_EQ(ad->state(), AdState::Shown);
}

// A tap or a back meant for the game just as a card opens must not land on it: both card
// kinds take none in their first second, and take them again after it.
TEST_F(AdNetworkTest, ACardTakesNoTapAndNoBackInItsFirstSecond) {
  // One row is one card, opened afresh and given a single input at a set time. An empty after list
  // means that the input was swallowed.
  struct Case {
    bool video;
    const char* what;  // pressed, or "back"
    double at;         // seconds after the card opened
    Journal after;     // the notices past the opening's
  };
  const Journal none{};
  const Case cases[] = {
      {false, "adCard", 0.15, none},
      {false, "adCard", 1.5, {"clicked"}},
      {false, "back", 0.15, none},
      {true, "adCard", 0.15, none},
      {true, "adCard", 1.5, {"clicked"}},
      {true, "back", 0.5, none},
      {true, "back", 1.5, {"resume", "focus gained", "screen destroyed"}},
      {true, "adCloseButton", 0.5, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.video ? "video, " : "interstitial, ") + c.what + " at " +
                 std::to_string(c.at));
    Ref<FullScreenAd> ad = c.video ? Ref<FullScreenAd>(Loaded(ads().CreateRewardedVideo("p")))
                                   : Ref<FullScreenAd>(Loaded(ads().CreateInterstitial("p")));
    ASSERT_TRUE(ad->Show());
    const double shownAt = now();
    Step();
    // The small allowance absorbs rounding in the summed frame times, which could otherwise cost
    // one frame more than the row asks for.
    StepUntil([&] { return now() - shownAt >= c.at - 1e-9; });
    if (std::string(c.what) == "back") {
      // The key goes down for one frame and up for the next, so that no case starts with it still
      // held.
      engine.input().InjectKey(Key::Escape, true);
      Step();
      engine.input().InjectKey(Key::Escape, false);
      Step();
    } else {
      ASSERT_TRUE(Press(c.what));
    }
    // The three opening notices come in each case and the row adds its own: back at 1.5 s on a
    // video gives 3 + 3 = 6 entries, back at 0.5 s just the 3.
    Journal expected{"focus lost", "pause", "impression"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Events(), expected);
    // Out of the way for the next case.
    if (ads().showing()) {
      StepSeconds(c.video ? 5.5 : 2.5);
      ASSERT_TRUE(Press("adCloseButton"));
    }
    Step(2);
    journal.clear();
  }
}

TEST_F(AdNetworkTest, FillModesDecideWhatALoadGivesAndWhen) {
  struct Case {
    AdFill fill;
    const char* outcome;
    double after;  // seconds from LoadAd to the notice, within a frame
  };
  const Case cases[] = {{AdFill::On, "loaded", 1.0},
                        {AdFill::Off, "failed: ads disabled", 0.0},
                        {AdFill::Fail, "failed: no fill", 1.0},
                        {AdFill::Slow, "loaded", 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(AdFillName(c.fill));
    // The settings belong to the network and not to an ad, so the mode is set before LoadAd and
    // holds until the next row changes it.
    ads().settings().fill = c.fill;
    journal.clear();
    Ref<InterstitialAd> ad = ads().CreateInterstitial("p");
    Wire(*ad);
    const double start = now();
    ad->LoadAd();
    ASSERT_TRUE(StepUntil([&] { return !journal.empty(); }));
    EXPECT_EQ(Events(), Journal{c.outcome});
    EXPECT_NEAR(now() - start, c.after, 1.0 / 60 + 1e-6);
    // The std::string is needed: comparing two const char pointers would compare addresses instead
    // of text.
    EXPECT_EQ(ad->state(), c.outcome == std::string("loaded") ? AdState::Loaded : AdState::Failed);
    ad->Dispose();
  }
}

TEST_F(AdNetworkTest, ADisposedAdOrOneWhoseObjectIsGoneDeliversNothing) {
  Log::Capture log;
  Ref<InterstitialAd> early = ads().CreateInterstitial("p");
  Wire(*early);
  early->LoadAd();
  // Ten frames are far less than the 1 s of a fill, so the ad is disposed while it is still
  // loading.
  Step(10);
  early->Dispose();
  EXPECT_FALSE(early) << "its handles test false at once";

  // Disposed while its card is up: the card stays until closed, and nothing is told.
  Ref<InterstitialAd> shown = Loaded(ads().CreateInterstitial("p"));
  ASSERT_TRUE(shown->Show());
  // No frame passes between Show and Dispose, so even the impression is withheld; the focus and
  // pause notices still come because the card itself goes up.
  shown->Dispose();
  Step();
  StepSeconds(2.0);
  ASSERT_TRUE(Press("adCloseButton"));

  // An ad whose registered object was destroyed drops its notices.
  SceneObject& other = engine.CreateObject("other");
  Ref<InterstitialAd> orphan = ads().CreateInterstitial("p");
  orphan->RegisterObject(other);
  // A counter of its own instead of Wire, which would register the host, an object that stays
  // alive, and so hide the case under test.
  int heard = 0;
  orphan->onLoaded = [&heard] { ++heard; };
  orphan->LoadAd();
  // Destroyed before the fill is due, so the load finishes with nobody left to tell.
  engine.Destroy(other);
  StepSeconds(1.5);

  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "resume", "focus gained"}))
      << "only the application's notices around the card";
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(orphan->state(), AdState::Loaded) << "the ad itself did load";
  EXPECT_TRUE(log.Contains("has no live registered object"));
}

TEST_F(AdNetworkTest, ABannerIsAStripAtTheTopThatLeavesTheGameItsTaps) {
  Ref<BannerView> banner = Loaded(ads().CreateBanner("p"));
  ASSERT_TRUE(banner->Show(BannerPosition::Top));
  Step();
  EXPECT_EQ(Events(), Journal{"impression"});

  SceneObject* strip = engine.Find("adBanner");
  ASSERT_NE(strip, nullptr);
  UITree tree;
  tree.Build(engine, std::nullopt);
  const UITree::Node* n = tree.Find(*strip);
  ASSERT_NE(n, nullptr);
  // Game coordinates grow upwards, so hi.y is the strip's upper edge and its lower one lies at 960
  // - 75 = 885. The tap at y 300 below is well clear of it.
  const glm::vec2 lo = n->toGame(n->rect.min), hi = n->toGame(n->rect.max());
  EXPECT_FLOAT_EQ(hi.y, 960.f) << "at the top of the game area";
  EXPECT_FLOAT_EQ(hi.y - lo.y, 75.f)
      << "a 50-point banner of a 360-point phone: 150 reference units at half the size";
  EXPECT_FLOAT_EQ(hi.x - lo.x, 540.f);

  engine.input().InjectTap({270.f, 300.f});
  Step(2);
  EXPECT_EQ(recorder->pressesSeen, 1);
  ASSERT_TRUE(Press("adBanner"));
  EXPECT_EQ(Events(), (Journal{"impression", "clicked"}));

  // Unlike a full-screen card, which stays up until it is closed, a banner's strip is gone one
  // frame after its ad is disposed.
  banner->Dispose();
  Step();
  EXPECT_EQ(engine.Find("adBanner"), nullptr);
}

TEST_F(AdNetworkTest, ACardStaysUpAcrossASceneLoad) {
  engine.RegisterScene("Next", [](Engine& e) { e.CreateObject("inNext"); });
  Ref<InterstitialAd> ad = Loaded(ads().CreateInterstitial("p"));
  ad->RegisterObject(*host);
  // The host receives the ad's notices, so it must outlive the scene change; destroyed with the
  // old scene, it would take the final "closed" with it.
  engine.DontDestroyOnLoad(*host);
  ASSERT_TRUE(ad->Show());
  engine.LoadScene("Next");
  Step(2);
  ASSERT_NE(engine.Find("inNext"), nullptr);
  EXPECT_NE(engine.Find("adCard"), nullptr);
  StepSeconds(2.0);
  ASSERT_TRUE(Press("adCloseButton"));
  EXPECT_EQ(Events().back(), "closed");
}

}  // namespace
}  // namespace engine::testing
