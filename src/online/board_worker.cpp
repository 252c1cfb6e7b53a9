/*
 * Runs blocking board requests on one thread, so that callers of Wake do not wait for the network.
 * The loop asks the host for a task, sleeps or performs it, hands back the answer and asks again
 * until it is told to stop. One condition variable serves both directions: it wakes the worker and
 * tells Finish that the worker is done. Start comes first, and Finish or else the destructor joins
 * the thread.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "online/board_transport.h"

// The desktop's transport: a worker thread over the blocking HttpClient.
namespace vorlix::online {

namespace {

class BoardWorker final : public BoardTransport {
 public:
  BoardWorker(BoardHost& host, std::unique_ptr<HttpClient> client)
      : host_(host), client_(std::move(client)) {}
  ~BoardWorker() override {
    // Finish ends the worker; a worker still running here (an owner that never finished) is
    // stopped at once.
    if (!thread_.joinable()) return;
    // Set before the wake, so that a sleeping worker finds it on waking and returns.
    cancel_ = true;
    Wake();
    thread_.join();
  }
  BoardWorker(const BoardWorker&) = delete;
  BoardWorker& operator=(const BoardWorker&) = delete;

  void Start() override {
    thread_ = std::thread([this] { Run(); });
  }

  void Wake() override {
    {
      // Setting the flag under the lock keeps a wake from being lost between the worker's test and
      // its sleep; one that comes during a transfer cuts the next sleep short.
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    wake_.notify_all();
  }

  void Finish(BoardRules::TimePoint until) override {
    if (!thread_.joinable()) return;
    // An idle worker sleeps without a deadline and must be woken to ask the host again and learn
    // of the drain.
    Wake();
    {
      std::unique_lock lock(mutex_);
      // A transfer still under way at the drain's end is ended there, not at its own timeout.
      if (!wake_.wait_until(lock, until, [this] { return done_; })) cancel_ = true;
    }
    // Joined outside the lock, because the worker needs the mutex to set done_.
    thread_.join();
  }

 private:
  void Run() {
    while (true) {
      // Called without mutex_ held, since the host takes its own lock.
      BoardRules::Task task = host_.NextTask();
      switch (task.kind) {
        case BoardRules::Task::Kind::Stop: {
          {
            std::lock_guard lock(mutex_);
            done_ = true;
          }
          wake_.notify_all();
          return;
        }
        case BoardRules::Task::Kind::Idle:
        case BoardRules::Task::Kind::Wait: {
          std::unique_lock lock(mutex_);
          auto woken = [this] { return woken_ || cancel_; };
          if (task.kind == BoardRules::Task::Kind::Idle)
            wake_.wait(lock, woken);
          else
            wake_.wait_until(lock, task.until, woken);
          // Several wakes during one task merge into a single new question to the host.
          woken_ = false;
          if (cancel_) return;
          break;
        }
        // Each answer is taken before the read is asked for its next request; the host hears once,
        // when none is left.
        case BoardRules::Task::Kind::Read:
          for (auto request = task.read->next(); request; request = task.read->next())
            task.read->Take(client_->Send(*request, cancel_));
          host_.ReadDone(*task.read);
          break;
        case BoardRules::Task::Kind::Send:
          host_.Sent(*task.send, client_->Send(task.send->request, cancel_));
          break;
      }
    }
  }

  BoardHost& host_;
  std::unique_ptr<HttpClient> client_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  bool done_ = false;
  // Atomic because the client reads it in mid-transfer, without the mutex.
  std::atomic<bool> cancel_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<BoardTransport> MakeWorkerTransport(BoardHost& host,
                                                    std::unique_ptr<HttpClient> client) {
  return std::make_unique<BoardWorker>(host, std::move(client));
}

}  // namespace vorlix::online
