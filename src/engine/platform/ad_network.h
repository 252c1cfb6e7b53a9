#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/platform/ad.h"
#include "engine/platform/banner_view.h"
#include "engine/platform/interstitial_ad.h"
#include "engine/platform/rewarded_video_ad.h"

namespace engine {

class Engine;

/// The advertising SDK as the game sees it: it makes banner views, interstitials and rewarded
/// videos for placements (ad.h and the kinds' headers tell each one's cycle and notifications),
/// owns them, and hands them out as Refs. The house network (house_ad_network.h) is today's
/// implementation; the platform's table (platform_drivers.h) picks the one a run gets.
///
/// An implementation is also the engine system that delivers the ads' notices: on the main
/// thread, in phase 1 of a frame after the event, never inside the call that caused it, and
/// only while the ad's registered object lives. It changes an ad's state only through the
/// helpers below, so the ads' invariants stay in ad.h.
///
/// Finding it: `AdNetwork::Of(engine)` (or `engine.GetSystem<AdNetwork>()`, nullptr when the
/// run has no ads installed).
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  /// The engine's network; stops the program with a message when none was installed.
  static AdNetwork& Of(Engine& engine);

  /// The SDK's start-up call; ads may work without it.
  virtual void Initialize() = 0;

  virtual Ref<BannerView> CreateBanner(std::string placementId,
                                       BannerSize size = BannerSize::Standard50) = 0;
  virtual Ref<InterstitialAd> CreateInterstitial(std::string placementId) = 0;
  virtual Ref<RewardedVideoAd> CreateRewardedVideo(std::string placementId) = 0;

  /// The full-screen ad whose card is up, or nullptr.
  virtual FullScreenAd* showing() const = 0;

 protected:
  friend class Ad;
  friend class FullScreenAd;
  friend class BannerView;

  // Called by the ads (their LoadAd, Show, Hide and Dispose).
  virtual void StartLoad(Ad& ad) = 0;
  virtual bool ShowFullScreen(FullScreenAd& ad) = 0;
  virtual bool ShowBanner(BannerView& ad, BannerPosition position) = 0;
  virtual void HideBanner(BannerView& ad) = 0;
  virtual void Disposed(Ad& ad) = 0;

  // What an implementation may do to its ads.
  static AdKey Key() { return {}; }
  static void SetState(Ad& ad, AdState state) { ad.state_ = state; }
  static void SetPosition(BannerView& ad, BannerPosition position) { ad.position_ = position; }
  static void MarkDisposed(Ad& ad) { ad.MarkDisposed(); }
  static const Ref<SceneObject>& RegisteredObject(const Ad& ad) { return ad.registered_; }
};

}  // namespace engine
