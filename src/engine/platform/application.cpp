/*
 * Passes platform notices on to the engine and answers for links, network state and the cache
 * folder, mostly through the OS driver. Deliver filters pause and focus by screensUp_, while
 * OpenURL counts launches in launching_ for Advance to follow up.
 */
#include "engine/platform/application.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/os/cache_folder.h"
#include "engine/os/os_driver.h"
#include "engine/prefs/pref_store.h"

namespace engine {

bool Application::OpenURL(std::string_view url) {
  // Recorded before the attempt, so openedUrls() also lists links that were refused.
  opened_.emplace_back(url);
  if (opener_) return opener_(url);
  const std::string u(url);
  if (!Os().openUrl(u.c_str())) return false;
  ++launching_;
  return true;
}

void Application::Advance(Engine&) {
  if (launching_ == 0) return;
  for (const FailedLink& f : Os().endedLinkFailures(&launching_))
    Log::Warn("the link {} could not be opened: {}", f.url, f.why);
}

Reachability Application::internetReachability() const {
  if (reachability_) return *reachability_;
  // After a look at 10.0 s, calls before 11.0 s get lastSeen_. A value from SetReachability
  // bypasses this and leaves the cache as it was.
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return lastSeen_;
  nextLook_ = now + std::chrono::seconds(1);
  return lastSeen_ = Os().networkUp() ? Reachability::ReachableViaLocalAreaNetwork
                                      : Reachability::NotReachable;
}

std::filesystem::path Application::temporaryCachePath() const {
  const bool chosen = !cachePath_.empty();
  const std::filesystem::path p = chosen ? cachePath_ : Os().cacheFolder("vorlix");
  if (auto opened = OpenCacheFolder(p, /*own=*/!chosen); !opened) {
    Log::Warn("no cache folder: {}", opened.error());
    return {};
  }
  return p;
}

void Application::Deliver(Engine& engine, const Notice& n) {
  // The components hear of the pause first, so what they store in their hooks is part of the save.
  auto pause = [&engine] {
    engine.NotifyPause(true);
    engine.prefs().Save();
    // A process in the background may be ended without another word (a phone does that):
    // the save is on disk before the notice is done, not left queued for the writer.
    engine.prefs().Flush();
  };
  const bool covered = screensUp_ > 0;
  switch (n) {
    case Notice::Pause:
      // The first screen has already paused the components, so a second pause notice would reach
      // them twice.
      if (covered) {
        engine.prefs().Save();
        engine.prefs().Flush();
      } else {
        pause();
      }
      break;
    case Notice::Resume:
      if (!covered) engine.NotifyPause(false);
      break;
    case Notice::FocusGained:
      if (!covered) engine.NotifyFocus(true);
      break;
    case Notice::FocusLost:
      if (!covered) engine.NotifyFocus(false);
      break;
    case Notice::Quit:
      engine.NotifyQuit();
      Quit();
      break;
    case Notice::ScreenOpened:
      if (++screensUp_ == 1) {
        engine.NotifyFocus(false);
        pause();
      }
      break;
    case Notice::ScreenClosed:
      // A close without a matching open leaves the count at 0 and notifies nobody; below zero, the
      // next open would not pause the game.
      if (screensUp_ > 0 && --screensUp_ == 0) {
        engine.NotifyPause(false);
        engine.NotifyFocus(true);
      }
      break;
  }
}

}  // namespace engine
