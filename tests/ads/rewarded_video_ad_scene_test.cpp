// The rewarded-video controller on its own: its flags through a load, a show and a close, the
// reload 10 s after a show, and the videos it lets go.

#include <gtest/gtest.h>

#include "ads/rewarded_video_ad_scene.h"
#include "base/settings.h"
#include "engine/core/log.h"
#include "engine/platform/ad_network.h"
#include "engine/ui/button.h"
#include "services/services_fixture.h"

namespace vorlix_test {
namespace {

class RewardedVideoAdSceneTest : public ServicesFixture {
 protected:
  RewardedVideoAdSceneTest() {
    auto& s = ads().settings();
    s.loadDelay = 0.2;
    s.videoLength = 1.0;
    s.videoSkipDelay = 0.5;
    message = &engine.CreateObject("messageBox");
    reward = &engine.CreateObject("rewardedScreen");
    message->SetActive(false);
    reward->SetActive(false);
  }

  RewardedVideoAdScene& Make() {
    rv = &engine.CreateObject("rewardConti").AddComponent<RewardedVideoAdScene>();
    rv->internetMessage = message;
    rv->rewardScreen = reward;
    return *rv;
  }
  void CloseWhenAllowed() {
    ASSERT_TRUE(StepUntil([&] {
      engine::SceneObject* close = engine.Find("adCloseButton");
      return close && close->GetComponent<engine::Button>()->interactable;
    }));
    ASSERT_TRUE(Press("adCloseButton"));
  }

  engine::SceneObject* message = nullptr;
  engine::SceneObject* reward = nullptr;
  RewardedVideoAdScene* rv = nullptr;
};

// Creation starts the network and a load for the game's placement; the fill sets `isLoaded`,
// the show clears it, and the close of a watched video sets `didClose` and then shows the
// reward panel when the video's screen has gone.
TEST_F(RewardedVideoAdSceneTest, AWatchedVideoIsClosedAndEarnsTheRewardPanel) {
  engine::Log::Capture log;
  RewardedVideoAdScene& r = Make();
  ASSERT_TRUE(r.rewardedVideoAd);
  EXPECT_EQ(r.rewardedVideoAd->placementId(), vorlix::Settings::kRewardedVideoPlacementId);
  EXPECT_TRUE(log.Contains("house ads: initialised"));
  ASSERT_TRUE(StepUntil([&] { return r.isLoaded; }));
  EXPECT_TRUE(log.Contains("RewardedVideo ad loaded."));
  EXPECT_FALSE(r.didClose);

  r.ShowRewardedVideo();
  EXPECT_FALSE(r.isLoaded);
  Step();
  EXPECT_TRUE(log.Contains("RewardedVideo ad logged impression."));
  ASSERT_TRUE(StepUntil(
      [&] { return log.Contains("Rewarded video ad not validated, or no response from server"); }));
  EXPECT_FALSE(reward->activeSelf()) << "the validation gives nothing";
  CloseWhenAllowed();
  Step();
  EXPECT_TRUE(log.Contains("Rewarded video ad did close."));
  EXPECT_TRUE(r.didClose);
  EXPECT_TRUE(reward->activeSelf());
  EXPECT_FALSE(r.rewardedVideoAd) << "the closed video is disposed";
  EXPECT_FALSE(message->activeSelf());
}

// A video still on screen when the 10-second reload comes: the reload makes a new video, and
// the close then disposes the one that was shown, never the new one.
TEST_F(RewardedVideoAdSceneTest, TheCloseDisposesTheShownVideoNotTheReloadedOne) {
  RewardedVideoAdScene& r = Make();
  ASSERT_TRUE(StepUntil([&] { return r.isLoaded; }));
  engine::Ref<engine::RewardedVideoAd> shown = r.rewardedVideoAd;
  r.ShowRewardedVideo();
  StepSeconds(RewardedVideoAdScene::kReloadDelay + 0.5);  // no pause handler here: time runs
  engine::Ref<engine::RewardedVideoAd> newer = r.rewardedVideoAd;
  ASSERT_NE(newer.get(), shown.get());
  ASSERT_TRUE(shown) << "the video on screen is not let go by the reload";
  EXPECT_TRUE(r.isLoaded) << "the newer one has filled meanwhile";

  CloseWhenAllowed();
  Step();
  EXPECT_FALSE(shown);
  ASSERT_TRUE(newer);
  EXPECT_EQ(r.rewardedVideoAd.get(), newer.get());
  EXPECT_TRUE(reward->activeSelf());
  r.ShowRewardedVideo();
  EXPECT_EQ(ads().showing(), newer.get()) << "the next request shows the newer video";
}

// With nothing loaded the request shows the message and loads anew, letting the old one go; a
// failed load is logged with the network's error.
TEST_F(RewardedVideoAdSceneTest, ARequestWithNothingLoadedShowsTheMessageAndLoads) {
  ads().settings().fill = engine::AdFill::Fail;
  engine::Log::Capture log;
  RewardedVideoAdScene& r = Make();
  StepSeconds(0.5);
  EXPECT_TRUE(log.Contains("RewardedVideo ad failed to load with error: no fill"));
  engine::Ref<engine::RewardedVideoAd> failed = r.rewardedVideoAd;
  for (int i = 0; i < 50; ++i) r.ShowRewardedVideo();
  EXPECT_TRUE(message->activeSelf());
  EXPECT_EQ(ads().showing(), nullptr);
  EXPECT_FALSE(failed);
  Step();
  EXPECT_EQ(ads().liveAds().size(), 1u) << "only the newest video is held";
  EXPECT_EQ(r.rewardedVideoAd->state(), engine::AdState::Loading);
}

// A request while a video is still loading keeps that load: with slow fills (12 s) and a press
// every 8 s, the video still arrives, 12 s after its load began.
TEST_F(RewardedVideoAdSceneTest, ARequestWhileAVideoLoadsKeepsThatLoad) {
  ads().settings().fill = engine::AdFill::Slow;
  RewardedVideoAdScene& r = Make();
  Step();
  const engine::Ref<engine::RewardedVideoAd> loading = r.rewardedVideoAd;
  ASSERT_EQ(loading->state(), engine::AdState::Loading);
  for (int press = 0; press < 2; ++press) {
    StepSeconds(8);
    if (r.isLoaded) break;
    r.ShowRewardedVideo();
    EXPECT_TRUE(message->activeSelf()) << "no video yet: the message";
    message->SetActive(false);
    EXPECT_EQ(r.rewardedVideoAd.get(), loading.get()) << "the same load goes on";
  }
  EXPECT_TRUE(r.isLoaded) << "the video has come";
  r.ShowRewardedVideo();
  EXPECT_NE(ads().showing(), nullptr);
}

// The component's end disposes its video and says so.
TEST_F(RewardedVideoAdSceneTest, TheEndDisposesTheVideo) {
  RewardedVideoAdScene& r = Make();
  engine::Ref<engine::RewardedVideoAd> held = r.rewardedVideoAd;
  engine::Log::Capture log;
  engine.Destroy(r.object());
  Step();
  EXPECT_FALSE(held);
  EXPECT_TRUE(log.Contains("RewardedVideoAdTest was destroyed!"));
  EXPECT_TRUE(ads().liveAds().empty());
}

}  // namespace
}  // namespace vorlix_test
