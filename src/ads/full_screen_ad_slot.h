#pragma once

#include "engine/core/ref.h"

/// The show-and-reload life of one placement's full-screen ads (interstitials, rewarded
/// videos), as the scenes' ad components lead it. The component holds its newest ad and its
/// "loaded" flag in its own fields and passes them in; the slot keeps the ad whose card was
/// shown last until that ad's own "closed" disposes it.
///
/// Lifetimes: the network owns the ads; an ad no longer held (replaced by a load, or at the
/// component's end) is disposed so that the network frees it, except one whose card is up: that
/// one is disposed by its own "closed", which never touches a newer one a reload made meanwhile.
template <class AdT>
class FullScreenAdSlot {
 public:
  /// Lets go of `held` before a new ad takes its place: disposed unless its card is up.
  static void LetGo(engine::Ref<AdT>& held) {
    if (held && !held->isShowing()) held->Dispose();
    held.reset();
  }

  /// With `held` loaded: shows it, clears `isLoaded` and returns true (the component then
  /// waits and reloads). Otherwise false, and nothing changes.
  bool Show(const engine::Ref<AdT>& held, bool& isLoaded) {
    if (!isLoaded || !held) return false;
    if (held->Show()) shown_ = held;
    isLoaded = false;
    return true;
  }

  /// The card of `ad` (the one that was shown, not whichever a reload has put in its place
  /// since) was closed: `ad` goes.
  void Closed(const engine::Ref<AdT>& ad) {
    if (ad) ad->Dispose();
    if (shown_ == ad) shown_.reset();
  }

  /// The component ends: nothing else holds its ads.
  void End(const engine::Ref<AdT>& held) {
    if (held) held->Dispose();
    if (shown_) shown_->Dispose();
  }

 private:
  engine::Ref<AdT> shown_;
};
