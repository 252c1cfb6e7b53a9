#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/ad.h"
#include "engine/platform/ad_fill.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/banner_view.h"
#include "engine/platform/interstitial_ad.h"
#include "engine/platform/modal_screen.h"
#include "engine/platform/platform_service.h"
#include "engine/platform/rewarded_video_ad.h"

namespace engine {

/// What an ad's notice is; the network queues them and delivers them in phase 1.
enum class AdEvent {
  Loaded,
  FailedToLoad,
  Impression,
  Clicked,
  Closed,
  RewardValidated,
  RewardNotValidated,
  ScreenDestroyed
};

struct AdNotice {
  std::uint64_t ad = 0;  // Ad::id()
  AdEvent event = AdEvent::Loaded;
  std::string error;  // FailedToLoad
};

/// The stand-in for the advertising SDK (the first AdNetwork): a local "house" ad network whose
/// fills advertise the game itself. Banner views, interstitials and rewarded videos (ad.h and the
/// kinds' headers tell each one's cycle and notifications) are made here, owned here, and handed
/// out as Refs.
///
/// Finding it: `engine.GetSystem<HouseAdNetwork>()` (nullptr when the run has another network or
/// none); InstallPlatformStandIns (stand_ins.h) adds it from its row of the platform's table.
///
/// Timing: every delay runs on the engine's real-time clock (Time::realtimeSinceStartup), which
/// headless runs advance by whole frames, so runs and tests are deterministic, and which a
/// paused game (time scale 0, as the game does on the pause a full-screen ad causes) does not
/// stop. Deadlines are checked in phase 8 of each frame (Advance); what falls due is queued and
/// delivered in phase 1 of the next frame. The cards and countdowns are redrawn in phase 8 too.
///
/// Tests script the network through `settings()` (fill mode and delays, read at each LoadAd),
/// drive frames, and press the cards' buttons by name (`adCloseButton`, the card itself
/// `adCard`, the banner `adBanner`) through the input or with Button::Click.
class HouseAdNetwork : public PlatformService<AdNotice>, public AdNetwork {
 public:
  struct Settings {
    AdFill fill = AdFill::On;
    double loadDelay = 1.0;       // seconds from LoadAd to loaded (On) or failed (Fail)
    double slowLoadDelay = 12.0;  // Slow
    double interstitialCloseDelay = 2.0;
    double videoLength = 5.0;
    double videoSkipDelay = 1.0;
  };

  HouseAdNetwork();
  ~HouseAdNetwork() override;

  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }

  /// The SDK's start-up call; logs once. Ads work without it (the house network needs none).
  void Initialize() override;

  // Making ads (each one logged with its id and placement).
  Ref<BannerView> CreateBanner(std::string placementId,
                               BannerSize size = BannerSize::Standard50) override;
  Ref<InterstitialAd> CreateInterstitial(std::string placementId) override;
  Ref<RewardedVideoAd> CreateRewardedVideo(std::string placementId) override;

  /// Every ad not disposed, oldest first (tests).
  std::vector<Ref<Ad>> liveAds() const;
  /// The full-screen ad whose card is up, or nullptr.
  FullScreenAd* showing() const override;

  // EngineSystem.
  void Added(Engine& engine) override { engine_ = &engine; }
  /// The back key on a card that is on top: as a phone's back on the ad's activity, an
  /// interstitial goes once its close button works (before, nothing happens); a rewarded
  /// video goes after its first second, as a skip before its end (the screen ends, no close,
  /// no reward) and as its close after it. In its first second a card takes no tap (neither
  /// on the card nor on its button) and no back, as ad networks require: a tap meant for the
  /// game just as the card opens must not land on it.
  void AfterInput(Engine& engine) override;
  void Advance(Engine& engine) override;

 protected:
  void Deliver(Engine& engine, const AdNotice& notice) override;

 private:
  struct Impl;

  // AdNetwork: called by the ads.
  void StartLoad(Ad& ad) override;
  bool ShowFullScreen(FullScreenAd& ad) override;
  bool ShowBanner(BannerView& ad, BannerPosition position) override;
  /// The card goes (the player closed it): resume and focus, then its notices.
  void CloseCard();
  /// Countdown, progress bar, the rim's turn, the video's end.
  void UpdateCard();
  void HideBanner(BannerView& ad) override;
  void Disposed(Ad& ad) override;

  Engine* engine_ = nullptr;
  Settings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
