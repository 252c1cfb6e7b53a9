#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// One running game per store file: an exclusive lock on a small file beside the store
/// (`.NAME.lock`, which holds the holder's process id), taken without waiting. The system drops
/// it when the holder ends, however it ends (kill -9 included), so a stale lock never blocks.
/// Held for as long as the object lives.
class StoreLock {
 public:
  /// The lock of the store `store`. Nothing, with one sentence in `why`, when another process
  /// holds it. Where no lock file can be made (a read-only folder) the lock is empty: the run
  /// goes on, and its store says what fails.
  static std::optional<StoreLock> Take(const std::filesystem::path& store, std::string* why);
  /// The lock file beside `store` (beside the file a link at `store` leads to).
  static std::filesystem::path LockFileOf(const std::filesystem::path& store);

  StoreLock(StoreLock&& other) noexcept;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock();

  /// Lets go, and removes the lock file when this lock made it: a run that stops before it
  /// starts leaves nothing behind.
  void Undo();

  /// A lock is held (false: none could be made).
  bool held() const { return fd_ >= 0; }

 private:
  StoreLock(int fd, std::filesystem::path made) : fd_(fd), made_(std::move(made)) {}
  int fd_ = -1;                 // the driver's token (os_driver.h lockFile)
  std::filesystem::path made_;  // the lock file, when this lock made it
};

}  // namespace engine
