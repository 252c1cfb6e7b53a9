#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// Rows of one picture drawn in bands, side by side on threads of its own. Run cuts the rows
/// [top, bottom) into bands of a few rows; the calling thread and the workers take the bands
/// in turn, each the next one left, until none is. The caller starts at once (a worker still
/// waking finds fewer bands left, or none), and when it finds none left it sleeps until the
/// bands taken by others are done: when Run returns, all the job's writes are there for the
/// caller to read.
///
/// A job must write only the rows of the band it is given and call nothing that is unsafe on
/// another thread (no SDL); given that, its pixels come out the same however the rows are
/// cut and whoever draws which band, whatever the threads' timing. Where there are no threads
/// (the web build) or no other core, Run draws the bands one after the other on the calling
/// thread (a band at a time stays in the processor's cache for all the draws over it). The
/// workers start at the first Run that uses them; the destructor stops and joins them.
class RasterBands {
 public:
  using Job = std::function<void(int top, int bottom)>;

  /// `workers` threads besides the caller's (none: everything on the caller's thread).
  explicit RasterBands(int workers = DefaultWorkers());
  ~RasterBands();
  RasterBands(const RasterBands&) = delete;
  RasterBands& operator=(const RasterBands&) = delete;

  /// Runs `job` over [top, bottom) in bands of `rows` rows (the last may be shorter), with
  /// the workers' help when `share` (else all on the calling thread); returns when all are
  /// done. Not reentrant: a job must not call Run.
  void Run(int top, int bottom, int rows, const Job& job, bool share = true);

  /// The threads that help the caller.
  int workers() const { return workers_; }

  /// The workers a picture is drawn with here: up to five (past that the memory, not the
  /// cores, holds the drawing back), leaving a core to the rest of the machine; none on the
  /// web, which has no threads.
  static int DefaultWorkers();

 private:
  /// What a Run hands out, as the workers copy it.
  struct Task {
    const Job* job = nullptr;
    int top = 0, bottom = 0, rows = 0, bands = 0;
    std::uint32_t generation = 0;
  };
  void Work(std::uint32_t seen);
  /// Draws bands of `task` while there are any left to take; returns how many it drew.
  int Take(const Task& task);

  int workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a job was handed out, or the workers are to stop
  std::condition_variable done_;  // the last band of the job on hand is done
  Task task_;                     // the job on hand, guarded by mutex_
  bool stop_ = false;             // guarded by mutex_
  // The job's generation (high half) and the next band to take (low half): a worker that
  // wakes late takes no band of a later job for the one it was woken for.
  std::atomic<std::uint64_t> next_{0};
  std::atomic<int> left_{0};  // bands of the job on hand not yet done
};

}  // namespace engine
