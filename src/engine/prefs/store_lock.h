#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/result.h"

namespace engine {

/// One running game per store file, however the file is named: an exclusive lock on a small
/// file beside the store (`.NAME.lock`, which holds the holder's process id) and one on the
/// store's file itself, which every name of the file meets (a hard link in any folder, a bind
/// mount, a linked folder). Both are taken without waiting; the system drops them when the
/// holder ends, however it ends (kill -9 included), so a stale lock never blocks. Held for as
/// long as the object lives.
///
/// A save replaces the store's file by a new one: Follow locks the new file too, and the one
/// the run started on stays locked, so that neither a name made since nor an old one opens a
/// second game.
class StoreLock {
 public:
  /// The lock of the store `store`. A failure, its reason one sentence, when another process
  /// holds it, or when what is at the lock's name is no lock file (a folder, a link, another
  /// user's file, a file with other names: damage or a trap, never touched). Where no lock can
  /// be had (a read-only folder, a file system without locks) the run goes on, said once in
  /// the log, and its store says what fails.
  static Result<StoreLock> Take(const std::filesystem::path& store);
  /// The lock file beside `store` (beside the file a link at `store` leads to).
  static std::filesystem::path LockFileOf(const std::filesystem::path& store);

  StoreLock(StoreLock&& other) noexcept = default;
  StoreLock& operator=(StoreLock&& other) noexcept;
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock();

  /// Lets go, and removes the lock file when this lock made it: a run that stops before it
  /// starts leaves nothing behind.
  void Undo();

  /// After a save replaced the store's file: the new file is locked too. Safe on any thread
  /// (the store's writer calls it).
  void Follow();

  /// A lock is held (false: none could be had).
  bool held() const;

 private:
  struct State {
    std::mutex mutex;
    std::filesystem::path store;
    std::filesystem::path made;  // the lock file, when this lock made it
    int name = -1;               // the driver's tokens (os_driver.h lockFile): the lock file,
    int first = -1;              // the store's file when the run started,
    int current = -1;            // and the one the last save made
  };
  explicit StoreLock(std::unique_ptr<State> state) : state_(std::move(state)) {}
  void Release();
  std::unique_ptr<State> state_;
};

}  // namespace engine
