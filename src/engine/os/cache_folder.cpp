/*
 * Chooses a cache folder from the environment, checks whether a folder could serve, and makes one
 * ready. CheckCacheFolder creates nothing and judges a missing folder by its parent, while
 * OpenCacheFolder creates what is missing and then examines the result. With `own` set, it also
 * makes the parent and demands more of the folder's owner and mode.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "engine/os/posix_os.h"

// The cache folder of a POSIX desktop: the XDG cache home, and the checks that keep a default
// folder the user's own.
namespace engine::posix {

namespace fs = std::filesystem;

namespace {

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset, so CacheFolder moves on to the next one.
  return v && *v ? v : nullptr;
}

fs::path ParentOf(const fs::path& folder) {
  const fs::path p = folder.lexically_normal();
  // A trailing slash would make parent_path return the folder itself, so it is taken off first:
  // /a/b/ becomes /a/b, whose parent is /a. A bare name gives ".".
  const fs::path trimmed = p.has_filename() ? p : p.parent_path();
  return trimmed.has_parent_path() ? trimmed.parent_path() : fs::path(".");
}

}  // namespace

fs::path CacheFolder(const char* application) {
  if (const char* xdg = Env("XDG_CACHE_HOME")) return fs::path(xdg) / application;
  if (const char* home = Env("HOME")) return fs::path(home) / ".cache" / application;
  if (const char* runtime = Env("XDG_RUNTIME_DIR")) return fs::path(runtime) / application;
  // The empty path means that no variable was usable; OpenCacheFolder turns it into a message.
  return {};
}

Result<void> CheckCacheFolder(const fs::path& folder) {
  const std::string name = folder.string();
  if (folder.empty()) return Fail("no folder name was given");
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode))
      return Fail("'{}' is {}, not a folder", name,
                  S_ISREG(st.st_mode) ? "a file" : FileKindName(st.st_mode));
    // Making an entry in a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
      return Fail("no file can be made in '{}': {}", name, std::strerror(errno));
    return Ok();
  }
  // Just a missing folder goes on to the parent check.
  if (errno != ENOENT) return Fail("'{}' cannot be used: {}", name, std::strerror(errno));
  // Only the last component is made: a mistyped path must not grow a tree of folders.
  const fs::path parent = ParentOf(folder);
  if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Fail("the folder '{}' does not exist", parent.string());
  if (::access(parent.c_str(), W_OK | X_OK) != 0)
    return Fail("'{}' cannot be made in '{}': {}", folder.filename().string(), parent.string(),
                std::strerror(errno));
  return Ok();
}

Result<void> OpenCacheFolder(const fs::path& folder, bool own) {
  auto fail = [](std::string reason) -> Result<void> { return Fail(std::move(reason)); };
  if (folder.empty())
    return fail(
        "there is no cache folder (neither HOME nor XDG_CACHE_HOME nor XDG_RUNTIME_DIR is set)");
  if (own) {
    // The cache home ($XDG_CACHE_HOME, ~/.cache) is the user's own too, made as the desktop
    // would make it.
    const fs::path parent = ParentOf(folder);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
      return fail(fmt::format("'{}' cannot be made: {}", parent.string(), std::strerror(errno)));
  }
  // EEXIST says that something has the name, not that it is a folder, hence the look at it below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail(fmt::format("'{}' cannot be made: {}", folder.string(), std::strerror(errno)));
  struct stat st {};
  // For an own folder lstat sees a link as a link, which the folder test then refuses; otherwise a
  // link to a folder will do.
  if ((own ? ::lstat(folder.c_str(), &st) : ::stat(folder.c_str(), &st)) != 0)
    return fail(fmt::format("'{}' cannot be used: {}", folder.string(), std::strerror(errno)));
  if (!S_ISDIR(st.st_mode))
    return fail(fmt::format("'{}' is {}, not a folder", folder.string(), FileKindName(st.st_mode)));
  if (own && st.st_uid != ::geteuid())
    return fail(fmt::format("'{}' belongs to another user", folder.string()));
  // 022 is the write bit of group and others: 0755 passes, 0775 leaves 020 and is refused.
  if (own && (st.st_mode & 022) != 0)
    return fail(fmt::format("'{}' may be written by other users", folder.string()));
  return Ok();
}

}  // namespace engine::posix
