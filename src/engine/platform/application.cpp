#include "engine/platform/application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/cache_folder.h"

namespace engine {

bool Application::OpenURL(std::string_view url) {
  opened_.emplace_back(url);
  if (opener_) return opener_(url);
  std::string u(url);
  // SDL only reports whether it could hand the link to the system, not whether it opened.
  return SDL_OpenURL(u.c_str()) == 0;
}

Reachability Application::internetReachability() const {
  if (reachability_) return *reachability_;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return lastSeen_;
  nextLook_ = now + std::chrono::seconds(1);
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return lastSeen_ = Reachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = a->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
      up = true;
      break;
    }
  }
  freeifaddrs(list);
  return lastSeen_ = up ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}

std::filesystem::path Application::temporaryCachePath() const {
  const bool chosen = !cachePath_.empty();
  const std::filesystem::path p = chosen ? cachePath_ : DefaultCacheFolder();
  std::string why;
  if (!OpenCacheFolder(p, /*own=*/!chosen, &why)) {
    Log::Info("no cache folder: {}", why);
    return {};
  }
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
