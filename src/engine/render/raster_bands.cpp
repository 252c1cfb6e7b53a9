/*
 * Splits a range of rows into bands that threads claim from one atomic counter. Run publishes a
 * task under the mutex, wakes the workers and claims bands itself through Take, as Work does on
 * each worker. A second counter, of unfinished bands, tells Run when it may return.
 */
#include "engine/render/raster_bands.h"

#include <algorithm>
#include <system_error>

namespace engine {

RasterBands::RasterBands(int workers) : workers_(std::max(workers, 0)) {}

RasterBands::~RasterBands() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int RasterBands::DefaultWorkers() {
#ifdef __EMSCRIPTEN__
  return 0;
#else
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown; the resulting -1 clamps to 0
  // workers, while 8 cores give 5.
  return std::clamp(cores - 1, 0, 5);
#endif
}

int RasterBands::Take(const Task& task) {
  int drawn = 0;
  std::uint64_t v = next_.load(std::memory_order_relaxed);
  for (;;) {
    const auto band = static_cast<int>(v & 0xFFFFFFFFu);
    if ((v >> 32) != task.generation || band >= task.bands) return drawn;
    if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_relaxed)) continue;
    const int y0 = task.top + band * task.rows;
    (*task.job)(y0, std::min(y0 + task.rows, task.bottom));
    ++drawn;
    // The last band done wakes the caller; its writes and all before are then its to read.
    if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Taking the mutex keeps this notification from falling between the caller's check of left_
      // and its sleep, where it would be lost.
      std::lock_guard<std::mutex> lock(mutex_);
      done_.notify_one();
    }
    v = next_.load(std::memory_order_relaxed);
  }
}

void RasterBands::Run(int top, int bottom, int rows, const Job& job, bool share) {
  if (bottom <= top) return;
  rows = std::max(rows, 1);
  // Rounds up: 10 rows in bands of 4 give (10 + 3) / 4 = 3, the last covering 2 rows.
  const int bands = (bottom - top + rows - 1) / rows;
  share = share && bands > 1;
  if (share && workers_ > 0 && threads_.empty()) {
    // Each worker starts at the generation before the first job, so that it takes that one.
    try {
      for (int i = 0; i < workers_; ++i)
        threads_.emplace_back(&RasterBands::Work, this, task_.generation);
    } catch (const std::system_error&) {
      // No more threads to be had: the ones started are the workers.
      workers_ = static_cast<int>(threads_.size());
    }
  }
  if (!share || workers_ == 0) {
    for (int y = top; y < bottom; y += rows) job(y, std::min(y + rows, bottom));
    return;
  }
  Task task;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task = {&job, top, bottom, rows, bands, task_.generation + 1};
    task_ = task;
    left_.store(bands, std::memory_order_relaxed);
    next_.store(std::uint64_t{task.generation} << 32, std::memory_order_relaxed);
  }
  wake_.notify_all();
  Take(task);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return left_.load(std::memory_order_acquire) == 0; });
  // The job belongs to the caller. A worker waking after this copies a null pointer but never
  // calls it, as no band is left.
  task_.job = nullptr;
}

void RasterBands::Work(std::uint32_t seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || task_.generation != seen; });
    if (stop_) return;
    const Task task = task_;
    seen = task.generation;
    lock.unlock();
    Take(task);
    lock.lock();
  }
}

}  // namespace engine
