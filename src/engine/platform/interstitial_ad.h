#pragma once

#include "engine/platform/ad.h"

namespace engine {

/// An interstitial: a full-screen house-ad card (the game's name, a line of praise, a drawn
/// rim with pins) with a close button, `adCloseButton`, that takes a press only after
/// HouseAdNetwork::Settings::interstitialCloseDelay (2 s of the engine's real time; its label
/// counts down until then). Tapping the card elsewhere is a click of the ad (onClicked).
///
/// Cycle: create (AdNetwork::CreateInterstitial) → RegisterObject → LoadAd → onLoaded →
/// Show → the card opens: focus lost, pause (ModalScreen) → onImpression → the player presses
/// `adCloseButton` → the card goes: resume, focus gained, then onClosed, in that order, at the
/// first notice delivery after the press (phase 1; a press through the UI is itself in phase 1,
/// so they come in that same frame, after the click). The ad is then Shown (used up); LoadAd fills
/// it again. An interstitial disposed while its card is up keeps the card until the player closes
/// it, and then delivers nothing.
class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
};

}  // namespace engine
