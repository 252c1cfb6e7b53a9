#include "engine/platform/application.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/os/os_driver.h"
#include "engine/prefs/pref_store.h"

namespace engine {

bool Application::OpenURL(std::string_view url) {
  opened_.emplace_back(url);
  if (opener_) return opener_(url);
  const std::string u(url);
  return Os().openUrl(u.c_str());
}

Reachability Application::internetReachability() const {
  if (reachability_) return *reachability_;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return lastSeen_;
  nextLook_ = now + std::chrono::seconds(1);
  return lastSeen_ = Os().networkUp() ? Reachability::ReachableViaLocalAreaNetwork
                                      : Reachability::NotReachable;
}

std::filesystem::path Application::temporaryCachePath() const {
  std::filesystem::path p = cachePath_;
  if (p.empty()) p = Os().cacheFolder("vorlix");
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  if (ec) Log::Info("cache folder '{}' could not be created: {}", p.string(), ec.message());
  return p;
}

void Application::Deliver(Engine& engine, const Notice& n) {
  switch (n) {
    case Notice::Pause:
      engine.NotifyPause(true);
      engine.prefs().Save();
      // A process in the background may be ended without another word (a phone does that):
      // the save is on disk before the notice is done, not left queued for the writer.
      engine.prefs().Flush();
      break;
    case Notice::Resume:
      engine.NotifyPause(false);
      break;
    case Notice::FocusGained:
      engine.NotifyFocus(true);
      break;
    case Notice::FocusLost:
      engine.NotifyFocus(false);
      break;
    case Notice::Quit:
      engine.NotifyQuit();
      Quit();
      break;
  }
}

}  // namespace engine
