#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class Reachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

/// Application services: quit, links, reachability, the cache folder, platform flags, and the
/// pause / focus / quit notifications that the frame loop hands to components.
class Application {
 public:
  enum class Notice { Pause, Resume, FocusGained, FocusLost, Quit };

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Asks the platform to open a link; true when a launch was tried (not that it worked).
  bool OpenURL(std::string_view url);
  /// Replaces how links are opened (tests and headless runs record them instead).
  void SetUrlOpener(std::function<bool(std::string_view)> opener) { opener_ = std::move(opener); }
  const std::vector<std::string>& openedUrls() const { return opened_; }

  /// A non-loopback network interface is up, unless a test set the answer.
  Reachability internetReachability() const;
  void SetReachability(std::optional<Reachability> r) { reachability_ = r; }

  /// `$XDG_CACHE_HOME/vorlix`, else `~/.cache/vorlix`; created when missing.
  std::filesystem::path temporaryCachePath() const;
  void SetTemporaryCachePath(std::filesystem::path p) { cachePath_ = std::move(p); }

  bool isEditor = false;

  /// Queues a notification; the frame loop dispatches it at the start of the next frame.
  void Post(Notice n) { notices_.push_back(n); }
  std::vector<Notice> TakeNotices() { return std::exchange(notices_, {}); }

 private:
  std::function<bool(std::string_view)> opener_;
  std::vector<std::string> opened_;
  std::optional<Reachability> reachability_;
  std::filesystem::path cachePath_;
  std::vector<Notice> notices_;
  bool quitRequested_ = false;
};

}  // namespace engine
