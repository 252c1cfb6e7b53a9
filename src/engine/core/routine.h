#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/coroutine.h"

namespace engine {

class Component;
class RoutineScheduler;
struct Time;

/// What a suspended routine waits for.
enum class WaitKind : std::uint8_t { None, Frame, Seconds, RealSeconds, EndOfFrame, Until };

/// A deferred routine: a move-only owner of a coroutine frame, destroyed with it. Started on a
/// component (`StartRoutine(MyRoutine())`), it runs at once up to its first wait; from then on
/// the engine's scheduler owns the frame and resumes it in the routine phase of a later frame.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    std::int64_t frameSet = 0;  // frame in which the wait began; resumption is always later
    double until = 0;           // for Seconds (scaled time) and RealSeconds (real time)
    std::function<bool()> predicate;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (h_) h_.destroy();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  /// Gives up ownership of the frame (to the scheduler).
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

namespace detail {
/// Records a wait in the routine's promise; the scheduler reads it.
void BeginWait(Routine::promise_type& p, WaitKind kind, double seconds);
}  // namespace detail

/// `co_await NextFrame{}`: resume in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise(), WaitKind::Frame, 0);
  }
  void await_resume() const noexcept {}
};

/// `co_await WaitSeconds{s}`: resume once s seconds of scaled time have passed, never in the
/// frame the wait began (a wait of 0 resumes in the next frame).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise(), WaitKind::Seconds, seconds);
  }
  void await_resume() const noexcept {}
};

/// `co_await WaitRealSeconds{s}`: as WaitSeconds, in real time (the time scale does not apply).
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise(), WaitKind::RealSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

/// `co_await WaitEndOfFrame{}`: resume after this frame is rendered, before it is presented.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise(), WaitKind::EndOfFrame, 0);
  }
  void await_resume() const noexcept {}
};

/// `co_await WaitUntil{pred}`: resume in the first later frame's routine phase where pred holds.
/// GCC 12 destroys a temporary awaiter with a non-trivial member twice; with a predicate that
/// captures by value, name the awaiter first (`WaitUntil w{...}; co_await w;`).
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().predicate = std::move(predicate);
    detail::BeginWait(h.promise(), WaitKind::Until, 0);
  }
  void await_resume() const noexcept {}
};

/// Owns every started routine's frame and resumes them in the frame loop.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(&time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs the routine at once up to its first wait, then keeps it for `owner`.
  void Start(Component& owner, Routine routine);
  /// Ends every routine of `owner`. A routine that is running now ends at its next wait.
  void StopAll(Component& owner);
  /// Resumes routines waiting for a frame, seconds or a condition (routine phase).
  void ResumeUpdateWaits();
  /// Resumes routines waiting for the end of the frame.
  void ResumeEndOfFrameWaits();
  std::size_t size() const { return entries_.size(); }
  const Time& time() const { return *time_; }

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner;
    bool cancelled = false;
    bool ended = false;
  };
  void Resume(std::size_t index);
  void Finish(Entry& e);
  void Compact();

  const Time* time_;
  std::vector<Entry> entries_;
  std::vector<Routine::Handle> running_;  // routines whose code is on the stack, innermost last
  int walking_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine
