/*
 * Turns the driver's lock outcome into an owned lock, an empty one or a refusal. Take gets the
 * path from LockFileOf, and on a refusal reads the lock file to name the holder. The object owns
 * the driver's token, which a move hands over and Undo or the destructor gives back.
 */
#include "engine/prefs/store_lock.h"

#include <cstring>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/os/atomic_file.h"
#include "engine/os/os_driver.h"
#include "engine/os/read_file.h"

namespace engine {

namespace fs = std::filesystem;

fs::path StoreLock::LockFileOf(const fs::path& store) {
  // Beside the file the store's saves go to: two links to one store share one lock.
  std::error_code ec;
  fs::path real = fs::weakly_canonical(FinalTarget(store).value_or(store), ec);
  if (ec || real.filename().empty()) real = store;
  const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
  // A store `saves/prefs.json` gets `.prefs.json.lock` in the resolved `saves` folder.
  return folder / ("." + real.filename().string() + ".lock");
}

std::optional<StoreLock> StoreLock::Take(const fs::path& store, std::string* why) {
  const fs::path file = LockFileOf(store);
  const FileLock lock = Os().lockFile(file);
  switch (lock.outcome) {
    case FileLock::Outcome::Held:
      // The path is kept only when this call made the file, so Undo leaves an already existing one
      // in place.
      return StoreLock(lock.token, lock.made ? file : fs::path());
    case FileLock::Outcome::Failed:
      Log::Info("preferences '{}' are not locked against a second game: '{}' cannot be used: {}",
                store.string(), file.string(), std::strerror(lock.error));
      return StoreLock(-1, {});
    case FileLock::Outcome::Busy:
      break;
  }
  FileRead holder = ReadRegularFile(file, 32);
  std::string pid = holder.status == FileRead::Status::Ok ? holder.text : "";
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  if (why)
    *why = fmt::format("the preferences '{}' are in use by another running game{}", store.string(),
                       pid.empty() ? "" : " (process " + pid + ")");
  return std::nullopt;
}

void StoreLock::Undo() {
  if (fd_ < 0) return;
  std::error_code ec;
  // Removed while the lock is still held: after unlocking, another process could hold this file
  // and lose it here.
  if (!made_.empty()) fs::remove(made_, ec);
  Os().unlockFile(std::exchange(fd_, -1));
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), made_(std::move(other.made_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    Os().unlockFile(fd_);
    fd_ = std::exchange(other.fd_, -1);
    made_ = std::move(other.made_);
  }
  return *this;
}

StoreLock::~StoreLock() {
  Os().unlockFile(fd_);
}

}  // namespace engine
