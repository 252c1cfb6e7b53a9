#include "engine/platform/ad_network.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

struct AdNetwork::Impl {};

std::optional<AdFill> AdFillFromName(std::string_view name) {
  if (name == "on") return AdFill::On;
  if (name == "off") return AdFill::Off;
  if (name == "fail") return AdFill::Fail;
  if (name == "slow") return AdFill::Slow;
  return std::nullopt;
}

const char* AdFillName(AdFill fill) {
  switch (fill) {
    case AdFill::On:
      return "on";
    case AdFill::Off:
      return "off";
    case AdFill::Fail:
      return "fail";
    case AdFill::Slow:
      return "slow";
  }
  return "?";
}

AdNetwork::AdNetwork() : impl_(std::make_unique<Impl>()) {}
AdNetwork::~AdNetwork() = default;

AdNetwork& AdNetwork::Of(Engine& engine) {
  AdNetwork* n = engine.GetSystem<AdNetwork>();
  if (!n) {
    std::fputs("AdNetwork::Of: no ad network was installed (InstallPlatformStandIns)\n", stderr);
    std::abort();
  }
  return *n;
}

void AdNetwork::Initialize() {}
Ref<BannerView> AdNetwork::CreateBanner(std::string, BannerSize) {
  return {};
}
Ref<InterstitialAd> AdNetwork::CreateInterstitial(std::string) {
  return {};
}
Ref<RewardedVideoAd> AdNetwork::CreateRewardedVideo(std::string) {
  return {};
}
std::vector<Ref<Ad>> AdNetwork::liveAds() const {
  return {};
}
FullScreenAd* AdNetwork::showing() const {
  return nullptr;
}
void AdNetwork::Advance(Engine&) {}
void AdNetwork::Deliver(Engine&, const AdNotice&) {}
void AdNetwork::StartLoad(Ad&) {}
bool AdNetwork::ShowFullScreen(FullScreenAd&) {
  return false;
}
bool AdNetwork::ShowBanner(BannerView&, BannerPosition) {
  return false;
}
void AdNetwork::HideBanner(BannerView&) {}
void AdNetwork::Disposed(Ad&) {}

}  // namespace engine
