#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ref.h"

namespace engine {

class AdNetwork;
class SceneObject;

/// Where an ad is in its life.
enum class AdState {
  Created,  // made for its placement, not loading
  Loading,  // a load was started; loaded or failed comes later
  Loaded,   // filled: it can be shown (a banner shows itself when told to)
  Failed,   // the last load failed; a new LoadAd may follow
  Showing,  // on screen (a full-screen card up, or the banner strip shown)
  Shown,    // a full-screen ad whose card is gone: used up, load a new ad to show again
  Disposed  // gone: its handles test false, it delivers nothing more
};

const char* AdStateName(AdState state);

/// Only the network makes ads: their constructors take this key.
class AdKey {
  friend class AdNetwork;
  AdKey() = default;
};

/// One ad of an ad network (AdNetwork; the house network today): a banner view, an interstitial or
/// a rewarded video, made for a placement id. Owned by the network, as a real SDK owns its native
/// ads; the game holds a Ref, which tests false from `Dispose` on ("is one held").
///
/// Notifications are the std::function members below, set by the game. They run on the main
/// thread, in phase 1 of a frame after the event (never inside the call that caused it), and
/// only while the object given to `RegisterObject` is alive: register the scene object of the
/// component whose members the handlers use. An ad that was never registered, or whose object
/// was destroyed, drops its notices (the log says so). A disposed ad delivers nothing more,
/// with the one exception told in RewardedVideoAd. Every notice is also written to the log
/// by the network ("house ads: ..."), so that nothing succeeds silently.
class Ad : public Object {
 public:
  Ad(AdKey, AdNetwork& network, std::uint64_t id, std::string placementId);
  ~Ad() override;

  const std::string& placementId() const { return placementId_; }
  AdState state() const { return state_; }
  /// The network's number for this ad (log lines name ads by it), from 1.
  std::uint64_t id() const { return id_; }

  /// The scene object whose life gates the notifications (see the class comment).
  void RegisterObject(SceneObject& object);
  /// Starts a load: loaded or failed to load follows after the network's delay (AdNetwork).
  /// Allowed in Created, Failed and Shown states (a used full-screen ad loads a new fill);
  /// while Loading, Loaded or Showing it logs and does nothing.
  void LoadAd();
  /// Takes the ad off the screen if it is a banner (a full-screen card stays up until the
  /// player closes it), drops its pending notices and ends it: its handles test false at once,
  /// its memory goes at the network's next frame. Disposing twice is harmless.
  void Dispose();

  // Notifications (any may be empty).
  std::function<void()> onLoaded;
  std::function<void(std::string_view error)> onFailedToLoad;
  /// The ad became visible (once per show).
  std::function<void()> onImpression;
  /// The player tapped the ad's card or strip (not its close button).
  std::function<void()> onClicked;

 protected:
  AdNetwork& network() const { return *network_; }

 private:
  friend class AdNetwork;
  void MarkDisposed() {
    state_ = AdState::Disposed;
    MarkDead();
  }

  AdNetwork* network_;
  std::uint64_t id_;
  std::string placementId_;
  Ref<SceneObject> registered_;
  AdState state_ = AdState::Created;
};

/// Base of the two full-screen ads: shown over everything through a ModalScreen (focus lost
/// and pause when the card opens, resume and focus gained when it closes), one show per fill.
class FullScreenAd : public Ad {
 public:
  /// Shows the loaded ad's card; false (and a log line) unless the state is Loaded.
  /// The impression notice follows in the next frame.
  bool Show();
  /// The card is up now.
  bool isShowing() const { return state() == AdState::Showing; }

  /// The player closed the card (see the kinds for when it is delivered).
  std::function<void()> onClosed;

  using Ad::Ad;
};

}  // namespace engine
