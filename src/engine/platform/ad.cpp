/*
 * Names the ad states as text and hands each ad request (load, show, hide, dispose) to the network
 * given at construction. None of these calls touches the ad's state here; the network changes it
 * through AdNetwork's helpers.
 */
#include "engine/platform/ad.h"

#include "engine/core/scene_object.h"
#include "engine/platform/ad_network.h"

namespace engine {

const char* AdStateName(AdState s) {
  switch (s) {
    case AdState::Created:
      return "created";
    case AdState::Loading:
      return "loading";
    case AdState::Loaded:
      return "loaded";
    case AdState::Failed:
      return "failed";
    case AdState::Showing:
      return "showing";
    case AdState::Shown:
      return "shown";
    case AdState::Disposed:
      return "disposed";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new state lacks a case.
  return "?";
}

Ad::Ad(AdKey, AdNetwork& network, std::uint64_t id, std::string placementId)
    : network_(&network), id_(id), placementId_(std::move(placementId)) {}

Ad::~Ad() = default;

void Ad::RegisterObject(SceneObject& object) {
  // A later call replaces the earlier object.
  registered_ = object;
}

void Ad::LoadAd() {
  network_->StartLoad(*this);
}

void Ad::Dispose() {
  network_->Disposed(*this);
}

bool FullScreenAd::Show() {
  return network().ShowFullScreen(*this);
}

bool BannerView::Show(BannerPosition position) {
  return network().ShowBanner(*this, position);
}

void BannerView::Hide() {
  network().HideBanner(*this);
}

}  // namespace engine
