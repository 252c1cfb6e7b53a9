/*
 * Writes a byte string to a path through POSIX calls and turns the first failing step into an
 * error with its reason. WriteWholeFile opens the file, hands the descriptor to WriteAll, then
 * flushes and closes. WriteAll leaves the cause of a failure in errno for it.
 */
#include "engine/os/posix_os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::posix {

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the data: with 4 of 10 bytes taken, p moves on by 4 and 6 are
    // left.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

Result<void> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  auto fail = [&](const char* step, int err) -> Result<void> {
    return Fail(std::string(step) + " failed: " + std::strerror(err));
  };
  int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return fail("opening", errno);
  struct stat st {};
  // Stays false when fstat fails, so a target of unknown kind is neither flushed nor removed.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // Blocking writes from here on: the open was the only step that must not wait.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

  // The error number arrives by value, so close and unlink cannot overwrite the reason.
  auto failAfterOpen = [&](const char* step, int err) -> Result<void> {
    ::close(fd);
    if (regular) ::unlink(path.c_str());
    return fail(step, err);
  };
  if (!WriteAll(fd, bytes)) return failAfterOpen("writing", errno);
  // Delayed allocation and network file systems report a full disk only here.
  if (regular && ::fsync(fd) != 0) return failAfterOpen("flushing to the disk", errno);
  if (::close(fd) != 0) {
    const int err = errno;
    if (regular) ::unlink(path.c_str());
    return fail("closing", err);
  }
  return Ok();
}

}  // namespace engine::posix
