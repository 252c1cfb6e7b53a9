#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/platform_service.h"

namespace engine {

enum class Reachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

/// Pause, Resume, FocusGained, FocusLost and Quit come from the platform (the window, the
/// phone's activity); ScreenOpened and ScreenClosed from the full-screen screens of the
/// stand-ins (ModalScreen), which the platform would show as activities over the game's.
enum class ApplicationNotice {
  Pause,
  Resume,
  FocusGained,
  FocusLost,
  Quit,
  ScreenOpened,
  ScreenClosed
};

/// Application services: quit, links, reachability, the cache folder, platform flags, and the
/// pause / focus / quit notifications, delivered to the active components on the main thread.
/// Owned by the engine, the first of its own parts (Engine::app()), so that its notices come
/// before any other service's.
class Application : public PlatformService<ApplicationNotice> {
 public:
  using Notice = ApplicationNotice;

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Asks the platform to open a link (Os().openUrl); true when a launch was tried (not that it
  /// worked). A launch tried that fails later (the system's launcher gives up on the link) is
  /// logged in the frame it is heard of: "the link URL could not be opened: WHY".
  bool OpenURL(std::string_view url);
  /// Replaces how links are opened (tests and headless runs record them instead).
  void SetUrlOpener(std::function<bool(std::string_view)> opener) { opener_ = std::move(opener); }
  const std::vector<std::string>& openedUrls() const { return opened_; }

  /// A non-loopback network is up (Os().networkUp), unless a test set the answer. The interfaces
  /// are looked at once a second at most: the menus ask every frame.
  Reachability internetReachability() const;
  void SetReachability(std::optional<Reachability> r) { reachability_ = r; }

  /// The folder set, else Os().cacheFolder("vorlix") (`$XDG_CACHE_HOME/vorlix`, else
  /// `~/.cache/vorlix`, else `$XDG_RUNTIME_DIR/vorlix` on the desktop); its last component made
  /// (private to the user) when missing. Empty, with a log line, when there is none or it
  /// cannot serve (a default folder must be the user's own).
  std::filesystem::path temporaryCachePath() const;
  void SetTemporaryCachePath(std::filesystem::path p) { cachePath_ = std::move(p); }

  bool isEditor = false;

  /// Full-screen screens up over the game, as delivered so far (see Deliver).
  int screensUp() const { return screensUp_; }

 protected:
  /// Pause and resume, focus, quit: the matching hook of every active component. Pause also
  /// flushes the store (the platform's duty, not the game's); quit also asks the run to end.
  ///
  /// Screens over the game are counted, as a phone stacks activities: the first one up costs
  /// the game its focus, then pauses it (the store saved as for any pause); further ones change
  /// nothing; when the last one goes the game resumes, then gains the focus. While one is up
  /// the game stays paused and unfocused whatever the platform says meanwhile (its pause still
  /// saves the store, since the process may be ended in the background).
  void Deliver(Engine& engine, const Notice& n) override;
  /// Launches of links that ended in failure, logged.
  void Advance(Engine& engine) override;

 private:
  std::function<bool(std::string_view)> opener_;
  std::vector<std::string> opened_;
  int launching_ = 0;  // launches of the system's that may still fail
  std::optional<Reachability> reachability_;
  mutable Reachability lastSeen_ = Reachability::NotReachable;
  mutable std::chrono::steady_clock::time_point nextLook_{};
  std::filesystem::path cachePath_;
  int screensUp_ = 0;
  bool quitRequested_ = false;
};

}  // namespace engine
