/*
 * Passes copies of stores from callers to one worker thread through a queue guarded by a mutex.
 * Queue adds or replaces a job and wakes Run, which writes jobs from the front. Flush waits until
 * the queue is empty and no write is under way.
 */
#include "engine/prefs/pref_writer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

PrefWriter::PrefWriter() : PrefWriter([](PrefStore& store) { store.Save(); }) {}

PrefWriter::PrefWriter(Write write) : write_(std::move(write)) {}

PrefWriter::~PrefWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();  // Run empties the queue before it stops
}

void PrefWriter::Queue(PrefStore snapshot) {
  {
    std::lock_guard lock(mutex_);
    // Only waiting jobs are searched: one that Run has already taken is gone from the queue, so a
    // newer save of that file gets its own entry.
    auto same = std::find_if(queue_.begin(), queue_.end(),
                             [&](const Job& j) { return j.store.file() == snapshot.file(); });
    Job job{std::move(snapshot), Log::Stamp()};
    if (same != queue_.end())
      *same = std::move(job);
    else
      queue_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void PrefWriter::Flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void PrefWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Writing without the lock lets Queue return during a slow save; busy_ keeps Flush waiting
    // meanwhile.
    lock.unlock();
    {
      Log::ThreadStamp stamp(job.stamp);
      write_(job.store);
    }
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
