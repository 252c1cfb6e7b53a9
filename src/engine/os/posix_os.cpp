#include "engine/os/posix_os.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>

namespace engine::posix {

namespace fs = std::filesystem;

namespace {

fs::path UserDataFolder(const char* organisation, const char* application) {
  // SDL knows each desktop's place (XDG_DATA_HOME on Linux) and makes the folder.
  char* base = SDL_GetPrefPath(organisation, application);
  if (!base) return {};
  fs::path p(base);
  SDL_free(base);
  return p;
}

fs::path UserDataFolderName(const char* organisation, const char* application) {
  // Where SDL_GetPrefPath puts it on Linux and the BSDs: $XDG_DATA_HOME, else ~/.local/share.
  fs::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    base = data;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".local" / "share";
  else
    return {};
  return base / organisation / application;
}

bool NetworkUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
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
  return up;
}

// Moves `from` to `to` only when nothing is at `to`; false with errno set otherwise.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on an existing name as well.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// The launches under way: the launcher's process and its link. Links are opened from the
// main thread, but engines of other threads could too.
struct Launch {
  pid_t pid;
  std::string url;
};
std::mutex g_launchesMutex;
std::vector<Launch> g_launches;

bool OpenUrl(const char* url) {
  // The freedesktop launcher, started here rather than through SDL, whose launch forks a
  // process it never hears from again: a missing launcher or one that cannot open the link
  // would go unsaid. The link is one argument, never read by a shell.
  std::string link(url);
  char name[] = "xdg-open";
  char* argv[] = {name, link.data(), nullptr};
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, name, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return false;
  std::lock_guard lock(g_launchesMutex);
  g_launches.push_back({pid, std::move(link)});
  return true;
}

std::vector<FailedLink> EndedLinkFailures(int* running) {
  std::vector<FailedLink> failed;
  std::lock_guard lock(g_launchesMutex);
  std::erase_if(g_launches, [&](const Launch& l) {
    int status = 0;
    const pid_t r = ::waitpid(l.pid, &status, WNOHANG);
    if (r == 0) return false;  // still under way
    if (r < 0) return true;    // not ours to wait for any more
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    failed.push_back({l.url, WIFEXITED(status)
                                 ? fmt::format("xdg-open ended with status {}", WEXITSTATUS(status))
                                 : fmt::format("xdg-open ended by signal {}", WTERMSIG(status))});
    return true;
  });
  if (running) *running = static_cast<int>(g_launches.size());
  return failed;
}

// The token is a duplicate of the real standard error, kept above the first three descriptors.
int SetStderrAside() {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return -1;
  int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
    ::close(saved);
    saved = -1;
  }
  ::close(null);
  return saved;
}

void RestoreStderr(int saved) {
  if (saved < 0) return;
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
}

void WatchStopSignals(void (*onStop)(int)) {
  // A closed terminal (SIGHUP) ends the run as a stop asked for does.
  for (int request : {SIGTERM, SIGINT, SIGHUP}) std::signal(request, onStop);
}

void IgnoreClosedPipes() {
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

Result<fs::path> MoveAside(const fs::path& file) {
  return MoveAsideBy(file, RenameNoReplace);
}

const OsDriver kPosixOs = {
    .name = "posix",
    .userDataFolder = UserDataFolder,
    .userDataFolderName = UserDataFolderName,
    .cacheFolder = CacheFolder,
    .checkCacheFolder = CheckCacheFolder,
    .openCacheFolder = OpenCacheFolder,
    .networkUp = NetworkUp,
    .openUrl = OpenUrl,
    .endedLinkFailures = EndedLinkFailures,
    .defaultFonts = FindDefaultFonts,
    .readRegularFile = ReadRegularFile,
    .writeWholeFile = WriteWholeFile,
    .writeFileAtomically = WriteFileAtomically,
    .finalTarget = FinalTarget,
    .moveAside = MoveAside,
    .removeLeftTemporaries = RemoveLeftTemporaries,
    .longestReplaceableName = LongestReplaceableName,
    .checkReplaceableFile = CheckReplaceableFile,
    .lockFile = LockFile,
    .lockExistingFile = LockExistingFile,
    .unlockFile = UnlockFile,
    .openAppendFile = OpenAppendFile,
    .setStderrAside = SetStderrAside,
    .restoreStderr = RestoreStderr,
    .watchStopSignals = WatchStopSignals,
    .ignoreClosedPipes = IgnoreClosedPipes,
};

}  // namespace engine::posix
