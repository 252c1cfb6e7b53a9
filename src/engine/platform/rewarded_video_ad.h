#pragma once

#include "engine/platform/ad.h"

namespace engine {

/// A rewarded video: a full-screen house-ad card with a "video" playing, a progress bar that
/// fills in HouseAdNetwork::Settings::videoLength (5 s of the engine's real time), and a close
/// button, `adCloseButton`, that takes a press after HouseAdNetwork::Settings::videoSkipDelay
/// (1 s; its label says whether closing now still earns the reward).
///
/// Cycle: create (AdNetwork::CreateRewardedVideo) → RegisterObject → LoadAd → onLoaded → Show
/// → focus lost, pause → onImpression → the bar completes: onRewardNotValidated (the house
/// network has no reward server; onRewardValidated is never delivered by it) → the player
/// presses `adCloseButton` → resume, focus gained, onClosed, onScreenDestroyed, in that order
/// at the first notice delivery after the press (as for InterstitialAd). Closed early (the bar not
/// full): resume, focus gained, onScreenDestroyed, and no onClosed: the player backed out of the
/// video.
///
/// onScreenDestroyed belongs to the screen, not to the ad object: it is delivered for a screen
/// that was shown even when the ad was disposed meanwhile (the reward flow disposes the ad in
/// its onClosed handler and then waits for this notice), as long as the registered object
/// lives. Nothing else is delivered after Dispose.
class RewardedVideoAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;

  /// The ad server confirmed the reward (never, on the house network).
  std::function<void()> onRewardValidated;
  /// No confirmation: the house network says "not validated, no server" when the video ends.
  std::function<void()> onRewardNotValidated;
  /// The video's screen is gone, closed or backed out of.
  std::function<void()> onScreenDestroyed;
};

}  // namespace engine
