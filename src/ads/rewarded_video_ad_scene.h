#pragma once

#include "ads/full_screen_ad_slot.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/platform/rewarded_video_ad.h"

namespace engine {
class SceneObject;
}

/// The game scene's controller of rewarded videos: keeps one video loading or loaded, shows it
/// when asked (or, with none loaded, shows `internetMessage` and starts a load), and shows
/// `rewardScreen` once the player has closed a watched video and its screen has gone. The
/// reward comes with the close, not with the ad server's validation, which is only logged.
///
/// Lifetimes: the network owns the ads; the videos live as FullScreenAdSlot tells.
class RewardedVideoAdScene : public engine::Component {
 public:
  /// Seconds of game time from a shown video to the next load.
  static constexpr float kReloadDelay = 10.f;

  /// The video of the current load.
  engine::Ref<engine::RewardedVideoAd> rewardedVideoAd;
  /// A video has loaded and has not been shown yet.
  bool isLoaded = false;
  /// The video shown last was closed by the player; cleared when a new one has loaded.
  bool didClose = false;
  /// The panel shown when a video is asked for and none is loaded.
  engine::Ref<engine::SceneObject> internetMessage;
  /// The reward panel, shown once the player has closed a watched video.
  engine::Ref<engine::SceneObject> rewardScreen;

  /// Creates, wires and loads a new video.
  void LoadRewardedVideo();
  /// Shows the loaded video, or shows `internetMessage` and loads one (unless one is loading
  /// already: that load goes on).
  void ShowRewardedVideo();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Routine waitForLoad();

  FullScreenAdSlot<engine::RewardedVideoAd> slot_;
};
