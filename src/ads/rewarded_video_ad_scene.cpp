#include "ads/rewarded_video_ad_scene.h"

#include <string>

#include "base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ad_network.h"

using engine::Log;

void RewardedVideoAdScene::OnCreate() {
  engine::AdNetwork::Of(engine()).Initialize();
  LoadRewardedVideo();
}

void RewardedVideoAdScene::OnDestroy() {
  slot_.End(rewardedVideoAd);
  Log::Info("RewardedVideoAdTest was destroyed!");
}

void RewardedVideoAdScene::LoadRewardedVideo() {
  // The new video is not loaded yet, whatever the old one was.
  FullScreenAdSlot<engine::RewardedVideoAd>::LetGo(rewardedVideoAd);
  isLoaded = false;
  engine::Ref<engine::RewardedVideoAd> ad = engine::AdNetwork::Of(engine()).CreateRewardedVideo(
      std::string(vorlix::Settings::kRewardedVideoPlacementId));
  rewardedVideoAd = ad;
  ad->RegisterObject(object());
  ad->onLoaded = [this] {
    Log::Info("RewardedVideo ad loaded.");
    isLoaded = true;
    didClose = false;
  };
  ad->onFailedToLoad = [](std::string_view error) {
    Log::Warn("RewardedVideo ad failed to load with error: {}", error);
  };
  ad->onImpression = [] { Log::Info("RewardedVideo ad logged impression."); };
  ad->onClicked = [] { Log::Info("RewardedVideo ad clicked."); };
  ad->onRewardValidated = [] { Log::Info("Rewarded video ad validated by server"); };
  ad->onRewardNotValidated = [] {
    Log::Info("Rewarded video ad not validated, or no response from server");
  };
  // The video that was closed, not whichever a reload has put in its place since.
  ad->onClosed = [this, ad] {
    Log::Info("Rewarded video ad did close.");
    didClose = true;
    slot_.Closed(ad);
  };
  ad->onScreenDestroyed = [this] {
    if (didClose) {
      rewardScreen->SetActive(true);
    } else {
      Log::Info("Rewarded video activity destroyed without being closed first.");
      Log::Info("Game should resume. User should not get a reward.");
    }
  };
  ad->LoadAd();
}

void RewardedVideoAdScene::ShowRewardedVideo() {
  if (slot_.Show(rewardedVideoAd, isLoaded)) {
    StartRoutine(waitForLoad());
  } else {
    internetMessage->SetActive(true);
    // A video on its way is kept: starting again would throw away the time it has loaded for
    // (with slow fills and presses a few seconds apart, no video would ever arrive).
    if (rewardedVideoAd && rewardedVideoAd->state() == engine::AdState::Loading) {
      Log::Info("RewardedVideo ad still loading; the load goes on.");
      return;
    }
    LoadRewardedVideo();
  }
}

engine::Routine RewardedVideoAdScene::waitForLoad() {
  co_await engine::WaitSeconds{kReloadDelay};
  LoadRewardedVideo();
}
