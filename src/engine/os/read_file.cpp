/*
 * Reads a regular file into memory under a byte limit and turns each failure into a status and a
 * sentence for a message. ReadRegularFile opens the path first, then takes type and size from the
 * open descriptor, so its checks and the reads of ReadToLimit concern the same file. FileKindName
 * words the refusal of other kinds.
 */
#include "engine/os/posix_os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine::posix {

const char* FileKindName(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return "a regular file";
    case S_IFDIR:
      return "a folder";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFIFO:
      return "a FIFO";
    case S_IFSOCK:
      return "a socket";
    case S_IFLNK:
      return "a symbolic link";
    default:
      return "not a regular file";
  }
}

namespace {

// The text of the open regular file `fd`, of `size` bytes by its fstat, read to its end and one
// byte past `limit` at most: the size may be stale.
FileRead ReadToLimit(int fd, const std::string& name, std::size_t size, std::size_t limit) {
  FileRead r;
  const std::size_t most = limit + 1;
  // The spare byte lets the read that finds the end run without growing the buffer: 10 bytes under
  // a limit of 100 get 11. It also keeps an empty file's buffer from being zero, which doubling
  // could never grow.
  r.text.resize(std::min(most, size + 1));
  std::size_t got = 0;
  for (;;) {
    if (got == r.text.size()) {
      if (got == most) break;
      // Full before the end, so the file outgrew its fstat size: 11 goes to 22, 44, 88, then 101
      // for a limit of 100.
      r.text.resize(std::min(most, got * 2));
    }
    ssize_t n = ::read(fd, r.text.data() + got, r.text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The status stays Failed, its default.
      r.problem = fmt::format("'{}' cannot be read: {}", name, std::strerror(errno));
      r.text.clear();
      return r;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > limit) {
    r.status = FileRead::Status::TooLarge;
    r.text.clear();
    r.problem = fmt::format("'{}' is more than the {} bytes allowed", name, limit);
    return r;
  }
  r.text.resize(got);
  r.status = FileRead::Status::Ok;
  return r;
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  FileRead r;
  const std::string name = path.string();
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // Kept at once, since the formatting below may change errno.
    const int err = errno;
    r.status =
        err == ENOENT || err == ENOTDIR ? FileRead::Status::Missing : FileRead::Status::Failed;
    r.problem = fmt::format("'{}' cannot be opened: {}", name, std::strerror(err));
    return r;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.problem = fmt::format("'{}' cannot be examined: {}", name, std::strerror(errno));
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = FileRead::Status::NotRegular;
    r.problem = fmt::format("'{}' is {}, not a regular file", name, FileKindName(st.st_mode));
    return r;
  }
  // Refuses early, before any buffer is allocated; ReadToLimit still checks the bytes it really
  // gets.
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    r.status = FileRead::Status::TooLarge;
    r.problem = fmt::format("'{}' is {} bytes, more than the {} bytes allowed", name,
                            static_cast<long long>(st.st_size), limit);
    return r;
  }
  return ReadToLimit(fd, name, static_cast<std::size_t>(st.st_size), limit);
}

}  // namespace engine::posix
