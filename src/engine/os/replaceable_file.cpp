#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fmt/format.h>

#include "engine/os/posix_os.h"

// What the atomic write's temporaries (`NAME.tmp-PID`, atomic_file.cpp) ask of the files it
// replaces: room in the name for the suffix, a folder that takes new files (tried with a probe
// `.NAME.check-PID`), and the removal of what a process that ended during a write or a check
// left behind.
namespace engine::posix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::string_view kProbeInfix = ".check-";
// A process id has at most this many digits (pid_max is at most 2^22 on Linux; 10 covers
// any 32-bit id), so a name this much shorter than NAME_MAX can always be replaced.
constexpr std::size_t kPidDigits = 10;

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The id of `digits` when it is one, else 0.
pid_t PidOf(std::string_view digits) {
  if (digits.empty() || digits.size() > kPidDigits) return 0;
  long long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Whether `entry` starts with `prefix`; then the rest of it is left in `entry`.
bool Strip(std::string_view& entry, std::string_view prefix) {
  if (entry.substr(0, prefix.size()) != prefix) return false;
  entry.remove_prefix(prefix.size());
  return true;
}

// The process id in the name of a file that a write of the file named `name` leaves while it
// runs (`NAME.tmp-PID`) or that CheckReplaceableFile makes (`.NAME.check-PID`); 0 when
// `entry` is neither.
pid_t TemporaryOwner(std::string_view entry, std::string_view name) {
  if (name.empty()) return 0;
  std::string_view rest = entry;
  if (Strip(rest, name) && Strip(rest, kTempInfix)) return PidOf(rest);
  rest = entry;
  if (Strip(rest, ".") && Strip(rest, name) && Strip(rest, kProbeInfix)) return PidOf(rest);
  return 0;
}

}  // namespace

std::size_t LongestReplaceableName() {
  return NAME_MAX - kTempInfix.size() - kPidDigits;
}

std::vector<LeftTemporary> RemoveLeftTemporaries(const fs::path& file) {
  std::vector<LeftTemporary> removed;
  const fs::path folder = FolderOf(file);
  const std::string name = file.filename().string();
  if (name.empty()) return removed;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return removed;
  while (dirent* entry = ::readdir(dir)) {
    const pid_t pid = TemporaryOwner(entry->d_name, name);
    if (pid == 0 || pid == ::getpid()) continue;
    // Only a process that is gone: one that lives (or that we may not signal) may be saving.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const fs::path temp = folder / entry->d_name;
    struct stat st {};
    if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(temp.c_str()) == 0) removed.push_back({temp, pid});
  }
  ::closedir(dir);
  return removed;
}

Result<void> CheckReplaceableFile(const fs::path& file, std::size_t maxBytes,
                                  std::string_view what) {
  const std::string name = file.string();
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail("'{}' is a folder, not a file", name);
    if (!S_ISREG(st.st_mode))
      return Fail("'{}' is {}, not a regular file", name, FileKindName(st.st_mode));
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
      return Fail("'{}' is {} bytes, more than the {} bytes {} may have", name,
                  static_cast<long long>(st.st_size), maxBytes, what);
    if (::access(file.c_str(), R_OK | W_OK) != 0)
      return Fail("'{}' cannot be read and written: {}", name, std::strerror(errno));
  } else if (errno != ENOENT && errno != ENOTDIR) {
    return Fail("'{}' cannot be used: {}", name, std::strerror(errno));
  }

  // Replacing makes a file beside it, so its folder must exist and take new files. Folders are
  // not made: a mistyped path must not quietly start a fresh file somewhere new.
  const fs::path folder = FolderOf(file);
  if (::stat(folder.c_str(), &st) != 0)
    return Fail("the folder '{}' does not exist", folder.string());
  if (!S_ISDIR(st.st_mode)) return Fail("'{}' is a file, not a folder", folder.string());
  // Only trying tells (permissions, read-only mounts, /proc).
  const fs::path probe =
      folder / fmt::format(".{}{}{}", file.filename().string(), kProbeInfix, ::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Fail("no file can be made in '{}': {}", folder.string(), std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  return Ok();
}

}  // namespace engine::posix
