#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/os/posix_os.h"

// The lock of a file on POSIX: flock on a descriptor, which the system drops when the process
// ends (kill -9 included). An flock belongs to the file (its device and inode), not to the name
// it was opened by.
namespace engine::posix {

namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Why the file of `st` is no lock file of this process's (empty: it is one).
std::string NotALockFile(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISREG(st.st_mode)) return std::string("is ") + FileKindName(st.st_mode);
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  if (st.st_nlink != 1) return "has other names (hard links)";
  return {};
}

// The process that holds an flock on the file of `st`, as /proc/locks says (0: not said).
long long FlockHolder(const struct stat& st) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string file = [&] {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return std::string(buf);
  }();
  while (std::getline(locks, line)) {
    std::istringstream words(line);
    std::string number, kind, mode, access, pid, at;
    words >> number >> kind;
    if (kind == "->") continue;  // a waiter, not a holder
    words >> mode >> access >> pid >> at;
    if (kind == "FLOCK" && at == file) return std::atoll(pid.c_str());
  }
  return 0;
}

// Takes the lock on the open `fd` (of `st`), filling `lock`; closes `fd` unless Held.
void Take(int fd, const struct stat& st, FileLock& lock) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    lock.outcome = err == EWOULDBLOCK ? FileLock::Outcome::Busy : FileLock::Outcome::Failed;
    lock.error = err;
    if (lock.outcome == FileLock::Outcome::Busy) lock.holder = FlockHolder(st);
    return;
  }
  lock.outcome = FileLock::Outcome::Held;
  lock.token = fd;
}

}  // namespace

FileLock LockFile(const std::filesystem::path& file) {
  FileLock lock;
  // What is at the name is looked at before it is opened: a device or a FIFO is never opened.
  struct stat seen {};
  if (::lstat(file.c_str(), &seen) == 0) {
    if (std::string why = NotALockFile(seen); !why.empty()) {
      lock.outcome = FileLock::Outcome::Refused;
      lock.problem = why;
      return lock;
    }
  }
  lock.made = true;
  int fd = ::open(file.c_str(), O_RDWR | kOpenFlags | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == EEXIST) {
    lock.made = false;
    fd = ::open(file.c_str(), O_RDWR | kOpenFlags);
  }
  if (fd < 0) {
    lock.error = errno;
    lock.made = false;
    // Put there since the look (a link, a folder): the same refusal.
    if (lock.error == ELOOP || lock.error == EISDIR) {
      lock.outcome = FileLock::Outcome::Refused;
      lock.problem = lock.error == EISDIR ? "is a folder" : "is a symbolic link";
    }
    return lock;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !NotALockFile(st).empty()) {
    lock.outcome = FileLock::Outcome::Refused;
    lock.problem = NotALockFile(st);
    if (lock.problem.empty()) lock.problem = "cannot be examined";
    ::close(fd);
    // A file made here and then replaced is someone else's now: it stays.
    lock.made = false;
    return lock;
  }
  Take(fd, st, lock);
  if (lock.outcome != FileLock::Outcome::Held) {
    // A file made here is left: another process may have opened it since and hold it now.
    lock.made = false;
    return lock;
  }
  // Who holds it, for the message of the next one to try.
  const std::string me = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, me.data(), me.size(), 0) < 0) {
    // The id is only for the message: a lock without it holds all the same.
  }
  return lock;
}

FileLock LockExistingFile(const std::filesystem::path& file) {
  FileLock lock;
  struct stat seen {};
  if (::stat(file.c_str(), &seen) != 0) {
    lock.error = errno;
    return lock;
  }
  if (!S_ISREG(seen.st_mode)) {  // the store's own checks say what it is
    lock.error = EINVAL;
    return lock;
  }
  // Read only: the lock writes nothing, and a store that cannot be written still locks.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    lock.error = errno;
    return lock;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    lock.error = EINVAL;
    ::close(fd);
    return lock;
  }
  Take(fd, st, lock);
  return lock;
}

void UnlockFile(int token) {
  if (token >= 0) ::close(token);
}

}  // namespace engine::posix
