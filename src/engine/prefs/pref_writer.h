#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/prefs/pref_store.h"

namespace engine {

/// Writes preference stores on a thread of its own, so that a save never holds up a frame,
/// however slow the disk (each save is two fsyncs). Each write is the store's own atomic save
/// (PrefStore::Save of a copy of the values), so a crash still leaves the old file or the new.
/// A save queued while an earlier one of the same file still waits replaces it: the newer
/// values hold everything the older did. Log lines of a write carry the stamp of the frame
/// that asked for it.
///
/// Flush waits until everything queued so far is on disk. The writer flushes when it goes,
/// so a save in flight when the program ends (the store and its writer going with the
/// engine) is completed first.
class PrefWriter {
 public:
  using Write = std::function<void(PrefStore&)>;

  /// Writes with PrefStore::Save.
  PrefWriter();
  /// Writes with `write` (tests hold a write up with it).
  explicit PrefWriter(Write write);
  ~PrefWriter();
  PrefWriter(const PrefWriter&) = delete;
  PrefWriter& operator=(const PrefWriter&) = delete;

  /// Queues a save of `snapshot` (a store with no writer of its own) and returns at once.
  void Queue(PrefStore snapshot);
  /// Returns once every save queued before the call has been written.
  void Flush();

 private:
  struct Job {
    PrefStore store;
    std::string stamp;
  };
  void Run();

  Write write_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a job came, or the writer stops
  std::condition_variable idle_;  // the queue ran empty
  std::deque<Job> queue_;
  bool busy_ = false;  // a job is being written
  bool stop_ = false;
  std::thread thread_;  // started with the first job
};

}  // namespace engine
