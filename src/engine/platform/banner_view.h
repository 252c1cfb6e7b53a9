#pragma once

#include "engine/platform/ad.h"

namespace engine {

/// The banner sizes of the network; the standard banner is the smallest.
enum class BannerSize {
  Standard50  // 50 units high
};

/// Where a shown banner sits in the game area.
enum class BannerPosition { Top, Bottom };

/// A banner view: once loaded and shown, a strip across the game area, 50 reference units
/// high (units of the 1080x1920 layout), with a house ad's line on it, drawn over every canvas
/// of the game but under the full-screen screens, kept across scene loads until disposed.
/// It does not hold the pointer: taps outside the strip reach the game as before; a tap on
/// the strip is a click of the ad (onClicked) and, like any UI tap, still a tap for the
/// game's polling. Its object is named `adBanner`.
///
/// Cycle: create (AdNetwork::CreateBanner) → RegisterObject → LoadAd → onLoaded → Show →
/// onImpression (next frame) → ... → Dispose (the strip goes at once). Showing a banner that is
/// not loaded logs and does nothing; a banner never needs a new load to be shown again.
class BannerView : public Ad {
 public:
  static constexpr float kHeight50 = 50.f;

  BannerSize size() const { return size_; }
  /// Shows the loaded banner at `position` (again: moves it). False, with a log line, unless
  /// it is loaded (or already showing).
  bool Show(BannerPosition position);
  /// Takes the strip away; it stays loaded and can be shown again.
  void Hide();
  bool isShowing() const { return state() == AdState::Showing; }
  BannerPosition position() const { return position_; }

  BannerView(AdKey key, AdNetwork& network, std::uint64_t id, std::string placementId,
             BannerSize size)
      : Ad(key, network, id, std::move(placementId)), size_(size) {}

 private:
  friend class AdNetwork;

  BannerSize size_;
  BannerPosition position_ = BannerPosition::Top;
};

}  // namespace engine
