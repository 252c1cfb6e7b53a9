#include "engine/os/web_os.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/os/posix_os.h"

namespace engine::web {

namespace fs = std::filesystem;

namespace {

// Where the data folders are. The page mounts the browser's IndexedDB copy of its data folder
// there (and loads it) before the game starts; a visit without that storage (a private
// window) keeps the folder in memory.
constexpr const char* kPersistentFolder = "/persistent";
// In memory only: gone with the page, as a cache may be.
constexpr const char* kCacheFolder = "/cache";
// The font files the page's data file carries (the page's build puts them there).
constexpr const char* kRegularFont = "/fonts/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/fonts/DejaVuSans-Bold.ttf";

// clang-format off
// Node (the level table's program) has no navigator.onLine: no network there.
EM_JS(int, BrowserOnline, (), {
  return typeof navigator !== 'undefined' && navigator.onLine ? 1 : 0;
});
// A new tab that cannot reach back into the game's page.
EM_JS(int, OpenInNewTab, (const char* url), {
  if (typeof window === 'undefined') return 0;
  window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  return 1;
});
// clang-format on

fs::path UserDataFolder(const char* organisation, const char* application) {
  fs::path folder = fs::path(kPersistentFolder) / organisation / application;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return {};
  return folder;
}

// Only the name: the page's entry makes the folder (userDataFolder) before it mounts the
// browser's copy there.
fs::path UserDataFolderName(const char* organisation, const char* application) {
  return fs::path(kPersistentFolder) / organisation / application;
}

fs::path CacheFolder(const char* application) {
  return fs::path(kCacheFolder) / application;
}

// The page's file system is its tab's alone, one user's: no one else can have made a folder
// in it first or write to one, so a default folder needs no owner's checks, only its parent
// (the cache root) made as the desktop makes its cache home.
Result<void> OpenCacheFolder(const fs::path& folder, bool own) {
  if (own && !folder.empty() && folder.has_parent_path()) {
    const fs::path parent = folder.parent_path();
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
      return Fail("'{}' cannot be made: {}", parent.string(), std::strerror(errno));
  }
  return posix::OpenCacheFolder(folder, /*own=*/false);
}

bool NetworkUp() {
  return BrowserOnline() != 0;
}

bool OpenUrl(const char* url) {
  return OpenInNewTab(url) != 0;
}

// A tab that was opened has the link: nothing is heard of it later.
std::vector<FailedLink> EndedLinkFailures(int* running) {
  if (running) *running = 0;
  return {};
}

DefaultFonts BundledFonts() {
  return {kRegularFont, kBoldFont};
}

// The page's file system has neither the flag nor hard links; one thread owns it, so nothing
// can appear at `to` between the look and the move.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  if (errno != ENOENT) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::atomic<std::uint64_t> g_fileChanges{0};

// The POSIX file piece `F`, counted as a change of the page's files (FileChanges).
template <auto F>
struct Counted;
template <class R, class... A, R (*F)(A...)>
struct Counted<F> {
  static R Call(A... args) {
    ++g_fileChanges;
    return F(std::forward<A>(args)...);
  }
};

Result<fs::path> MoveAside(const fs::path& file) {
  ++g_fileChanges;
  return posix::MoveAsideBy(file, RenameNoReplace);
}

// A page's store belongs to its tab: the file system the store is in is the tab's own copy,
// which no other process can open, so the lock is always held and there is no file to make.
// (Two tabs each load their own copy from the browser's storage; a file lock in either could
// not reach the other.)
FileLock LockFile(const fs::path&) {
  FileLock lock;
  lock.outcome = FileLock::Outcome::Held;
  lock.token = 0;
  return lock;
}

FileLock LockExistingFile(const fs::path& file) {
  return LockFile(file);
}

void UnlockFile(int) {}

// Standard error is the browser's console, which no player reads: nothing is set aside, and
// the token says so.
int SetStderrAside() {
  return -1;
}

void RestoreStderr(int) {}

// A page is never asked to stop: a closed tab hides it first, which the page hands to the
// game as a pause.
void WatchStopSignals(void (*)(int)) {}

// The page has no pipes: standard error is the console, and no signal ends it.
void IgnoreClosedPipes() {}

}  // namespace

constexpr OsDriver kWebOs = {
    .name = "web",
    .userDataFolder = UserDataFolder,
    .userDataFolderName = UserDataFolderName,
    .cacheFolder = CacheFolder,
    .checkCacheFolder = posix::CheckCacheFolder,
    .openCacheFolder = OpenCacheFolder,
    .networkUp = NetworkUp,
    .openUrl = OpenUrl,
    .endedLinkFailures = EndedLinkFailures,
    .defaultFonts = BundledFonts,
    .readRegularFile = posix::ReadRegularFile,
    .writeWholeFile = Counted<posix::WriteWholeFile>::Call,
    .writeFileAtomically = Counted<posix::WriteFileAtomically>::Call,
    .finalTarget = posix::FinalTarget,
    .moveAside = MoveAside,
    .removeLeftTemporaries = Counted<posix::RemoveLeftTemporaries>::Call,
    .longestReplaceableName = posix::LongestReplaceableName,
    .checkReplaceableFile = posix::CheckReplaceableFile,
    .lockFile = LockFile,
    .lockExistingFile = LockExistingFile,
    .unlockFile = UnlockFile,
    .openAppendFile = posix::OpenAppendFile,
    .setStderrAside = SetStderrAside,
    .restoreStderr = RestoreStderr,
    .watchStopSignals = WatchStopSignals,
    .ignoreClosedPipes = IgnoreClosedPipes,
};
static_assert(Complete(kWebOs));

std::uint64_t FileChanges() {
  return g_fileChanges.load(std::memory_order_relaxed);
}

}  // namespace engine::web
