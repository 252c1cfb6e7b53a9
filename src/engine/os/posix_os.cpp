#include "engine/os/posix_os.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <SDL.h>

namespace engine::posix {

namespace fs = std::filesystem;

namespace {

bool Available() {
  return true;
}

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

bool OpenUrl(const char* url) {
  // SDL only reports whether it could hand the link to the system, not whether it opened.
  return SDL_OpenURL(url) == 0;
}

std::FILE* OpenAppendFile(const fs::path& path, int* error) {
  auto fail = [&](int err) -> std::FILE* {
    if (error) *error = err;
    return nullptr;
  };
  // Non-blocking for the open only: a FIFO with no reader fails at once instead of waiting.
  int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err);
  }
  std::FILE* f = ::fdopen(fd, "a");
  if (!f) {
    const int err = errno;
    ::close(fd);
    return fail(err);
  }
  return f;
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

std::optional<fs::path> MoveAside(const fs::path& file, std::string* why) {
  return MoveAsideBy(file, why, RenameNoReplace);
}

const OsDriver kPosixOs = {
    .name = "posix",
    .available = Available,
    .userDataFolder = UserDataFolder,
    .userDataFolderName = UserDataFolderName,
    .cacheFolder = CacheFolder,
    .checkCacheFolder = CheckCacheFolder,
    .openCacheFolder = OpenCacheFolder,
    .networkUp = NetworkUp,
    .openUrl = OpenUrl,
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
