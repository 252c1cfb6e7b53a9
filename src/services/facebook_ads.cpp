#include "services/facebook_ads.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ad_network.h"
#include "services/settings.h"

using engine::Log;

void facebookAds::OnCreate() {
  LoadBanner();
  LoadInterstitial();
}

void facebookAds::OnDestroy() {
  // Nothing else holds these: a real SDK would collect them with the scene.
  if (adView) adView->Dispose();
  LetGo(interstitialAd);
  if (shown_) shown_->Dispose();
}

void facebookAds::LetGo(engine::Ref<engine::InterstitialAd>& ad) {
  if (ad && !ad->isShowing()) ad->Dispose();
  ad.reset();
}

void facebookAds::LoadBanner() {
  if (adView) adView->Dispose();
  engine::Ref<engine::BannerView> banner = engine::AdNetwork::Of(engine()).CreateBanner(
      std::string(Settings::kBannerPlacementId), kBannerSize);
  adView = banner;
  banner->RegisterObject(object());
  banner->onLoaded = [banner] {
    Log::Info("Banner loaded.");
    if (banner) banner->Show(kBannerPosition);
  };
  banner->onFailedToLoad = [](std::string_view error) {
    Log::Info("Banner failed to load with error: {}", error);
  };
  banner->onImpression = [] { Log::Info("Banner logged impression."); };
  banner->onClicked = [] { Log::Info("Banner clicked."); };
  banner->LoadAd();
}

void facebookAds::LoadInterstitial() {
  // The one held until now is no longer held; so its "loaded" can no longer stand for the
  // new one, which is still loading.
  LetGo(interstitialAd);
  isLoaded = false;
  engine::Ref<engine::InterstitialAd> ad = engine::AdNetwork::Of(engine()).CreateInterstitial(
      std::string(Settings::kInterstitialPlacementId));
  interstitialAd = ad;
  ad->RegisterObject(object());
  ad->onLoaded = [this] {
    Log::Info("Interstitial ad loaded.");
    isLoaded = true;
  };
  ad->onFailedToLoad = [](std::string_view error) {
    Log::Info("Interstitial ad failed to load with error: {}", error);
  };
  ad->onImpression = [] { Log::Info("Interstitial ad logged impression."); };
  ad->onClicked = [] { Log::Info("Interstitial ad clicked."); };
  // The ad that was shown, not whichever a reload has put in its place since.
  ad->onClosed = [this, ad] {
    Log::Info("Interstitial ad did close.");
    if (ad) ad->Dispose();
    if (shown_ == ad) shown_.reset();
  };
  ad->LoadAd();
}

void facebookAds::ShowInterstitial() {
  if (isLoaded && interstitialAd) {
    if (interstitialAd->Show()) shown_ = interstitialAd;
    isLoaded = false;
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
