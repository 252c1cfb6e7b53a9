#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/os/posix_os.h"

namespace engine::posix {

Result<std::FILE*> OpenAppendFile(const std::filesystem::path& path) {
  auto fail = [](int err) -> Result<std::FILE*> { return Fail(std::strerror(err)); };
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

}  // namespace engine::posix
