// The scene's ads on the house ad network: the banner at the top, the interstitial kept
// ready, the reload 3 s after a show, and the ads let go once nothing holds them.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/facebook_ads.h"
#include "base/settings.h"
#include "engine/core/log.h"
#include "engine/platform/ad_network.h"
#include "services/services_fixture.h"

namespace vorlix_test {
namespace {

using engine::AdState;

class FacebookAdsTest : public ServicesFixture {
 protected:
  facebookAds& MakeAds() {
    ads_ = &engine.CreateObject("inter").AddComponent<facebookAds>();
    return *ads_;
  }
  /// Steps until the held interstitial has loaded.
  void WaitForInterstitial() {
    ASSERT_TRUE(StepUntil([&] { return ads_->isLoaded; })) << "the interstitial never loaded";
  }
  int LinesWith(const engine::Log::Capture& log, std::string_view text) const {
    const auto lines = log.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }
  int InterstitialsCreated() {
    int n = 0;
    for (const auto& ad : ads().liveAds())
      if (dynamic_cast<engine::InterstitialAd*>(ad.get())) ++n;
    return n;
  }

  facebookAds* ads_ = nullptr;
};

// Creation makes the banner first, then the interstitial, each for its own placement; the
// banner shows at the top as soon as it has loaded.
TEST_F(FacebookAdsTest, CreationLoadsTheBannerThenTheInterstitial) {
  engine::Log::Capture log;
  facebookAds& fb = MakeAds();
  const auto live = ads().liveAds();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0].get(), fb.adView.get());
  EXPECT_EQ(live[1].get(), fb.interstitialAd.get());
  EXPECT_EQ(fb.adView->placementId(), vorlix::Settings::kBannerPlacementId);
  EXPECT_EQ(fb.interstitialAd->placementId(), vorlix::Settings::kInterstitialPlacementId);
  EXPECT_EQ(fb.adView->state(), AdState::Loading);
  EXPECT_EQ(fb.interstitialAd->state(), AdState::Loading);
  EXPECT_FALSE(fb.isLoaded);

  WaitForInterstitial();
  Step();
  EXPECT_TRUE(fb.adView->isShowing());
  EXPECT_EQ(fb.adView->position(), engine::BannerPosition::Top);
  EXPECT_NE(engine.Find("adBanner"), nullptr);
  EXPECT_TRUE(log.Contains("Banner loaded."));
  EXPECT_TRUE(log.Contains("Banner logged impression."));
  EXPECT_TRUE(log.Contains("Interstitial ad loaded."));
}

// The placement ids: two numbers of 15 digits joined by an underscore, the first shared.
TEST_F(FacebookAdsTest, PlacementIdsShareTheApplicationNumber) {
  for (std::string_view id :
       {vorlix::Settings::kBannerPlacementId, vorlix::Settings::kInterstitialPlacementId,
        vorlix::Settings::kRewardedVideoPlacementId}) {
    SCOPED_TRACE(std::string(id));
    ASSERT_EQ(id.size(), 31u);
    EXPECT_EQ(id[15], '_');
    EXPECT_TRUE(std::all_of(id.begin(), id.begin() + 15, ::isdigit));
    EXPECT_TRUE(std::all_of(id.begin() + 16, id.end(), ::isdigit));
    EXPECT_EQ(id.substr(0, 15), vorlix::Settings::kAdApplicationNumber);
  }
  EXPECT_NE(vorlix::Settings::kBannerPlacementId, vorlix::Settings::kInterstitialPlacementId);
}

// A request before the first fill shows nothing, says so and starts another load; the
// interstitial it replaces is freed.
TEST_F(FacebookAdsTest, ARequestBeforeTheFillLogsAndLoadsAgain) {
  facebookAds& fb = MakeAds();
  Step();
  engine::Ref<engine::InterstitialAd> first = fb.interstitialAd;
  engine::Log::Capture log;
  fb.ShowInterstitial();
  EXPECT_EQ(LinesWith(log, "Interstitial Ad not loaded!"), 1);
  EXPECT_EQ(ads().showing(), nullptr);
  EXPECT_FALSE(first) << "the replaced interstitial is let go";
  ASSERT_TRUE(fb.interstitialAd);
  EXPECT_EQ(fb.interstitialAd->state(), AdState::Loading);
  Step();
  EXPECT_EQ(InterstitialsCreated(), 1);
}

// Two requests after a fill: the first shows the card, the second finds none loaded.
TEST_F(FacebookAdsTest, TwoRequestsAfterAFillShowOnceThenLoad) {
  facebookAds& fb = MakeAds();
  WaitForInterstitial();
  engine::Ref<engine::InterstitialAd> loaded = fb.interstitialAd;
  engine::Log::Capture log;
  fb.ShowInterstitial();
  EXPECT_EQ(ads().showing(), loaded.get());
  EXPECT_FALSE(fb.isLoaded);
  fb.ShowInterstitial();
  EXPECT_EQ(LinesWith(log, "Interstitial Ad not loaded!"), 1);
  EXPECT_TRUE(loaded) << "the card on screen is not disposed under the player";
  EXPECT_NE(fb.interstitialAd.get(), loaded.get());
  EXPECT_EQ(fb.interstitialAd->state(), AdState::Loading);
  Step();
  EXPECT_TRUE(log.Contains("Interstitial ad logged impression."));
}

// After a show the next interstitial is made 3 s later in game time: a time scale of 0 holds
// it back.
TEST_F(FacebookAdsTest, TheReloadFollowsAShowAfterThreeSecondsOfGameTime) {
  facebookAds& fb = MakeAds();
  WaitForInterstitial();
  engine::Ref<engine::InterstitialAd> shown = fb.interstitialAd;
  fb.ShowInterstitial();
  engine.time().timeScale = 0.f;
  StepSeconds(5);
  EXPECT_EQ(fb.interstitialAd.get(), shown.get()) << "no reload while game time stands still";
  engine.time().timeScale = 1.f;
  const double resumed = engine.time().time;
  ASSERT_TRUE(StepUntil([&] { return fb.interstitialAd.get() != shown.get(); }));
  EXPECT_NEAR(engine.time().time - resumed, facebookAds::kReloadDelay, kFrame + 1e-6);
  EXPECT_EQ(fb.interstitialAd->state(), AdState::Loading);
}

// The card's close disposes the interstitial that was shown, not the newer one that the
// 3-second reload put in its place while the card was up.
TEST_F(FacebookAdsTest, TheCloseDisposesTheShownInterstitialOnly) {
  facebookAds& fb = MakeAds();
  WaitForInterstitial();
  engine::Ref<engine::InterstitialAd> shown = fb.interstitialAd;
  fb.ShowInterstitial();
  StepSeconds(facebookAds::kReloadDelay + 0.1);
  engine::Ref<engine::InterstitialAd> newer = fb.interstitialAd;
  ASSERT_NE(newer.get(), shown.get());
  ASSERT_TRUE(shown) << "a shown card is let go only by its close";

  engine::Log::Capture log;
  ASSERT_TRUE(Press("adCloseButton"));
  Step();
  EXPECT_TRUE(log.Contains("Interstitial ad did close."));
  EXPECT_FALSE(shown);
  ASSERT_TRUE(newer);
  EXPECT_EQ(fb.interstitialAd.get(), newer.get());
  ASSERT_TRUE(StepUntil([&] { return fb.isLoaded; }));
  fb.ShowInterstitial();
  EXPECT_EQ(ads().showing(), newer.get()) << "the newer one still serves the next request";
}

// Requests in every frame with nothing loaded: each one makes an interstitial and lets the
// previous one go, so the network holds a fixed number of ads however long it lasts.
TEST_F(FacebookAdsTest, RequestsInEveryFrameKeepTheLiveAdsFlat) {
  ads().settings().loadDelay = 0.5;
  facebookAds& fb = MakeAds();
  std::size_t most = 0;
  for (int frame = 0; frame < 600; ++frame) {
    fb.ShowInterstitial();
    Step();
    most = std::max(most, ads().liveAds().size());
    if (ads().showing() && frame % 120 == 119) Press("adCloseButton");
  }
  EXPECT_LE(most, 3u) << "the banner, a card on screen and the newest interstitial";
}

// Load failures are only logged, with the network's error text after the fixed one.
TEST_F(FacebookAdsTest, FailuresAreLoggedWithTheErrorText) {
  ads().settings().fill = engine::AdFill::Fail;
  engine::Log::Capture log;
  facebookAds& fb = MakeAds();
  StepSeconds(1.2);
  EXPECT_TRUE(log.Contains("Banner failed to load with error: no fill"));
  EXPECT_TRUE(log.Contains("Interstitial ad failed to load with error: no fill"));
  EXPECT_FALSE(fb.isLoaded);
  EXPECT_FALSE(fb.adView->isShowing());
}

// The scene's end lets every ad go; a card on screen stays until the player closes it.
TEST_F(FacebookAdsTest, TheSceneEndLetsTheAdsGo) {
  facebookAds& fb = MakeAds();
  WaitForInterstitial();
  engine::Ref<engine::BannerView> banner = fb.adView;
  fb.ShowInterstitial();
  engine.Destroy(fb.object());
  Step();
  EXPECT_FALSE(banner);
  EXPECT_EQ(engine.Find("adBanner"), nullptr);
  EXPECT_TRUE(ads().liveAds().empty());
  ASSERT_NE(engine.Find("adCloseButton"), nullptr) << "the card is still up";
}

}  // namespace
}  // namespace vorlix_test
