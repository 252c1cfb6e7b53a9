#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/os/posix_os.h"

// The lock of a file on POSIX: flock on a descriptor, which the system drops when the process
// ends (kill -9 included).
namespace engine::posix {

FileLock LockFile(const std::filesystem::path& file) {
  FileLock lock;
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  lock.made = true;
  int fd = ::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == EEXIST) {
    lock.made = false;
    fd = ::open(file.c_str(), kFlags);
  }
  if (fd < 0) {
    lock.error = errno;
    lock.made = false;
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    // A file made here is left: another process may have opened it since and hold it now.
    lock.made = false;
    lock.outcome = err == EWOULDBLOCK ? FileLock::Outcome::Busy : FileLock::Outcome::Failed;
    lock.error = err;
    return lock;
  }
  // Who holds it, for the message of the next one to try.
  const std::string me = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, me.data(), me.size(), 0) < 0) {
    // The id is only for the message: a lock without it holds all the same.
  }
  lock.outcome = FileLock::Outcome::Held;
  lock.token = fd;
  return lock;
}

void UnlockFile(int token) {
  if (token >= 0) ::close(token);
}

}  // namespace engine::posix
