/*
 * Replaces a file by way of a temporary one, and renames a file to a free time-stamped name. A
 * write first settles which path it is for, following links if asked, then fills and syncs a
 * temporary file and renames it into place. Up to that rename the old file is untouched, and a
 * failed step reports its name and errno text.
 */
#include "engine/os/posix_os.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include <fmt/format.h>

namespace engine::posix {

namespace fs = std::filesystem;

namespace {

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);  // UTC: the same name in every time zone
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

std::optional<fs::path> FinalTarget(const fs::path& file) {
  fs::path at = file;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    // A name that cannot be examined, such as one that does not exist yet, ends the search as
    // well, so a link to a missing file yields that file's path.
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::error_code ec;
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) {
      errno = ec.value();
      return std::nullopt;
    }
    // A relative target counts from the link's own folder: /a/link leading to ../b/f becomes
    // /a/../b/f.
    at = to.is_absolute() ? to : (at.has_parent_path() ? at.parent_path() : fs::path(".")) / to;
  }
  errno = ELOOP;
  return std::nullopt;
}

Result<void> WriteFileAtomically(const fs::path& name, std::string_view data, LinkAtFile atLink) {
  auto failed = [](std::string_view step, int err) -> Result<void> {
    return Fail("{} failed: {}", step, std::strerror(err));
  };
  fs::path file = name;
  if (atLink == LinkAtFile::Follow) {
    std::optional<fs::path> target = FinalTarget(name);
    if (!target) return failed("following the link", errno);
    file = *target;
  }
  std::error_code ec;
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  fs::create_directories(folder, ec);
  if (ec) return failed("creating the folder", ec.value());

  // In the same folder because rename cannot cross file systems. Process 812 writes save.dat
  // through save.dat.tmp-812.
  fs::path temp = file;
  temp += fmt::format(".tmp-{}", ::getpid());
  // The name is this process's own: whatever holds it (a temporary of an earlier process with
  // this id, or a link put there) goes, and the file is made new, never opened through a link.
  struct stat old {};
  // A folder of that name is left alone, and the exclusive open below then fails.
  if (::lstat(temp.c_str(), &old) == 0 && !S_ISDIR(old.st_mode)) ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return failed("creating the temporary file", errno);
  // The file keeps the permissions it had; a new one stays private to its owner.
  struct stat kept {};
  // The mask drops the file type bits: 0100644 becomes 0644.
  if (::stat(file.c_str(), &kept) == 0 && S_ISREG(kept.st_mode)) ::fchmod(fd, kept.st_mode & 07777);
  if (!WriteAll(fd, data)) {
    // Saved first, since close and unlink may overwrite errno.
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return failed("writing", err);
  }
  // Synced before the rename, or a crash could leave the new name on incomplete data.
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return failed("flushing", err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return failed("closing", err);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return failed("replacing the file", err);
  }
  // The new file is already in place, so a failure here is not reported.
  int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  return Ok();
}

Result<fs::path> MoveAsideBy(const fs::path& file,
                             bool (*renameNoReplace)(const fs::path&, const fs::path&)) {
  const std::string stem = file.string() + ".unreadable-" + Timestamp();
  int err = 0;
  // The names tried are the stem, then stem-2, up to stem-1000. renameNoReplace must set errno to
  // EEXIST for a taken name; another error ends the search.
  for (int n = 1; n <= 1000; ++n) {
    const fs::path aside = n == 1 ? fs::path(stem) : fs::path(stem + "-" + std::to_string(n));
    if (renameNoReplace(file, aside)) return aside;
    err = errno;
    if (err != EEXIST) break;
  }
  return Fail(err == EEXIST ? "1000 set-aside files of this second exist already"
                            : std::strerror(err));
}

}  // namespace engine::posix
