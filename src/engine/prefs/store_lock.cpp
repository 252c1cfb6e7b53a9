#include "engine/prefs/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;

fs::path StoreLock::LockFileOf(const fs::path& store) {
  // Beside the file the store's saves go to: two links to one store share one lock.
  std::error_code ec;
  fs::path real = fs::weakly_canonical(FinalTarget(store).value_or(store), ec);
  if (ec || real.filename().empty()) real = store;
  const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
  return folder / ("." + real.filename().string() + ".lock");
}

std::optional<StoreLock> StoreLock::Take(const fs::path& store, std::string* why) {
  const fs::path file = LockFileOf(store);
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  bool made = true;
  int fd = ::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == EEXIST) {
    made = false;
    fd = ::open(file.c_str(), kFlags);
  }
  if (fd < 0) {
    Log::Info("preferences '{}' are not locked against a second game: '{}' cannot be made: {}",
              store.string(), file.string(), std::strerror(errno));
    return StoreLock(-1, {});
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK) {
      Log::Info("preferences '{}' are not locked against a second game: {}", store.string(),
                std::strerror(err));
      return StoreLock(-1, {});
    }
    FileRead holder = ReadRegularFile(file, 32);
    std::string pid = holder.status == FileRead::Status::Ok ? holder.text : "";
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (why)
      *why = fmt::format("the preferences '{}' are in use by another running game{}",
                         store.string(), pid.empty() ? "" : " (process " + pid + ")");
    return std::nullopt;
  }
  // Who holds it, for the message of the next one to try.
  const std::string me = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, me.data(), me.size(), 0) < 0) {
    // The pid is only for the message: a lock without it holds all the same.
  }
  return StoreLock(fd, made ? file : fs::path());
}

void StoreLock::Undo() {
  if (fd_ < 0) return;
  if (!made_.empty()) ::unlink(made_.c_str());
  ::close(fd_);
  fd_ = -1;
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), made_(std::move(other.made_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    made_ = std::move(other.made_);
  }
  return *this;
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
