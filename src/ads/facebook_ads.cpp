#include "ads/facebook_ads.h"

#include <string>

#include "base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ad_network.h"

using engine::Log;

void facebookAds::OnCreate() {
  LoadBanner();
  LoadInterstitial();
}

void facebookAds::OnDestroy() {
  // Nothing else holds these: a real SDK would collect them with the scene.
  if (adView) adView->Dispose();
  slot_.End(interstitialAd);
}

void facebookAds::LoadBanner() {
  if (adView) adView->Dispose();
  engine::Ref<engine::BannerView> banner = engine::AdNetwork::Of(engine()).CreateBanner(
      std::string(vorlix::Settings::kBannerPlacementId), kBannerSize);
  adView = banner;
  banner->RegisterObject(object());
  banner->onLoaded = [banner] {
    Log::Info("Banner loaded.");
    if (banner) banner->Show(kBannerPosition);
  };
  banner->onFailedToLoad = [](std::string_view error) {
    Log::Warn("Banner failed to load with error: {}", error);
  };
  banner->onImpression = [] { Log::Info("Banner logged impression."); };
  banner->onClicked = [] { Log::Info("Banner clicked."); };
  banner->LoadAd();
}

void facebookAds::LoadInterstitial() {
  // The one held until now is no longer held; so its "loaded" can no longer stand for the
  // new one, which is still loading.
  FullScreenAdSlot<engine::InterstitialAd>::LetGo(interstitialAd);
  isLoaded = false;
  engine::Ref<engine::InterstitialAd> ad = engine::AdNetwork::Of(engine()).CreateInterstitial(
      std::string(vorlix::Settings::kInterstitialPlacementId));
  interstitialAd = ad;
  ad->RegisterObject(object());
  ad->onLoaded = [this] {
    Log::Info("Interstitial ad loaded.");
    isLoaded = true;
  };
  ad->onFailedToLoad = [](std::string_view error) {
    Log::Warn("Interstitial ad failed to load with error: {}", error);
  };
  ad->onImpression = [] { Log::Info("Interstitial ad logged impression."); };
  ad->onClicked = [] { Log::Info("Interstitial ad clicked."); };
  // The ad that was shown, not whichever a reload has put in its place since.
  ad->onClosed = [this, ad] {
    Log::Info("Interstitial ad did close.");
    slot_.Closed(ad);
  };
  ad->LoadAd();
}

void facebookAds::ShowInterstitial() {
  if (slot_.Show(interstitialAd, isLoaded)) {
    StartRoutine(waitforLoad());
  } else {
    Log::Info("Interstitial Ad not loaded!");
    LoadInterstitial();
  }
}

engine::Routine facebookAds::waitforLoad() {
  co_await engine::WaitSeconds{kReloadDelay};
  LoadInterstitial();
}
