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

enum class ApplicationNotice { Pause, Resume, FocusGained, FocusLost, Quit };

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
  /// worked).
  bool OpenURL(std::string_view url);
  /// Replaces how links are opened (tests and headless runs record them instead).
  void SetUrlOpener(std::function<bool(std::string_view)> opener) { opener_ = std::move(opener); }
  const std::vector<std::string>& openedUrls() const { return opened_; }

  /// A non-loopback network is up (Os().networkUp), unless a test set the answer. The interfaces
  /// are looked at once a second at most: the menus ask every frame.
  Reachability internetReachability() const;
  void SetReachability(std::optional<Reachability> r) { reachability_ = r; }

  /// Os().cacheFolder("vorlix") (`$XDG_CACHE_HOME/vorlix`, else `~/.cache/vorlix` on the
  /// desktop) unless one was set; created when missing.
  std::filesystem::path temporaryCachePath() const;
  void SetTemporaryCachePath(std::filesystem::path p) { cachePath_ = std::move(p); }

  bool isEditor = false;

 protected:
  /// Pause and resume, focus, quit: the matching hook of every active component. Pause also
  /// flushes the store (the platform's duty, not the game's); quit also asks the run to end.
  void Deliver(Engine& engine, const Notice& n) override;

 private:
  std::function<bool(std::string_view)> opener_;
  std::vector<std::string> opened_;
  std::optional<Reachability> reachability_;
  mutable Reachability lastSeen_ = Reachability::NotReachable;
  mutable std::chrono::steady_clock::time_point nextLook_{};
  std::filesystem::path cachePath_;
  bool quitRequested_ = false;
};

}  // namespace engine
