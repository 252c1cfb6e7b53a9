#pragma once

#include "ads/full_screen_ad_slot.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/platform/banner_view.h"
#include "engine/platform/interstitial_ad.h"

/// The scene's ads: a banner at the top of the screen, and one interstitial kept ready for the
/// moments its callers choose (it decides nothing about when). Every notification of the ad
/// network is written to the debug log with a fixed text. One sits in each scene that shows
/// ads; each one starts its own banner and interstitial when it is created.
///
/// Lifetimes: the network owns the ads; this component holds Refs to them. A banner no longer
/// held (replaced by a new one, or at the scene's end) is disposed, so that the network frees
/// it; the interstitials live as FullScreenAdSlot tells.
class facebookAds : public engine::Component {
 public:
  /// The banner's size at the network: its standard banner, 50 units high.
  static constexpr engine::BannerSize kBannerSize = engine::BannerSize::Standard50;
  static constexpr engine::BannerPosition kBannerPosition = engine::BannerPosition::Top;
  /// Seconds of game time from a shown interstitial to the next load.
  static constexpr float kReloadDelay = 3.f;

  engine::Ref<engine::BannerView> adView;
  /// The newest interstitial created.
  engine::Ref<engine::InterstitialAd> interstitialAd;
  /// An interstitial has finished loading and none has been shown since.
  bool isLoaded = false;

  /// Replaces the banner and starts loading it; it shows at the top once loaded.
  void LoadBanner();
  /// Creates a new interstitial and starts loading it.
  void LoadInterstitial();
  /// Shows the loaded interstitial, or, with none loaded, logs and starts a new load.
  void ShowInterstitial();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Routine waitforLoad();

  FullScreenAdSlot<engine::InterstitialAd> slot_;
};
