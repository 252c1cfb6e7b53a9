// The frame loop, written once. One frame runs, in this order:
//
//  1. Poll platform events into the input state (systems' PollEvents, then ApplyInput, where
//     the input state applies them, then AfterInput for UI clicks); then every system
//     delivers the notices it queued (DeliverNotices): the application's focus / pause / quit
//     first, then the other platform services' (ads, game services, share sheet), in the
//     order they were added.
//  2. If a scene load was requested: destroy every object not kept across loads, build the
//     new scene, run its creation (all OnCreate) and enabling (all OnEnable).
//  3. Advance the clocks: unscaled delta = real elapsed, at most 1/3 s; scaled delta = that x
//     time scale.
//  4. Fixed steps of 0.02 s of scaled time, as many as the accumulator holds: OnFixedUpdate,
//     then the physics step and its contact hooks.
//  5. OnStart for components not yet started (enabled, on an active object).
//  6. OnUpdate.
//  7. Routines waiting for a frame, for seconds (scaled or real) or for a condition.
//  8. Tweens and delayed calls (systems' Advance).
//  9. OnLateUpdate.
// 10. End-of-update destruction.
// 11. Render.
// 12. Routines waiting for the end of the frame (a screenshot taken here shows this frame).
// 13. Present (pacing to the target frame rate is the windowed runner's).
//
// Consequences the game relies on: a component enabled after phase 5 starts in the next
// frame; anything a frame's tweens or routines place is first reset by its OnStart in the next
// frame's phase 5, before that frame's tweens and delayed calls run in phase 8.

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Runs `f` when the scope ends, by return or by an exception from game code: a hook's
// exception propagates to the caller of Frame and leaves the engine usable for the next one.
template <class F>
class OnExit {
 public:
  explicit OnExit(F f) : f_(std::move(f)) {}
  ~OnExit() { f_(); }
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;

 private:
  F f_;
};
}  // namespace

void Engine::Frame(double realDelta) {
  inFrame_ = true;
  OnExit endFrame([this] { inFrame_ = false; });
  ++time_.frameCount;

  // 1
  ForEachSystem(EngineSystem::kPollEvents, [this](EngineSystem& s) { s.PollEvents(*this); });
  ForEachSystem(EngineSystem::kApplyInput, [this](EngineSystem& s) { s.ApplyInput(*this); });
  ForEachSystem(EngineSystem::kAfterInput, [this](EngineSystem& s) { s.AfterInput(*this); });
  ForEachSystem(EngineSystem::kDeliverNotices,
                [this](EngineSystem& s) { s.DeliverNotices(*this); });
  // 2
  if (loadRequested_) PerformSceneLoad();
  // 3
  AdvanceClocks(realDelta);
  // 4
  RunFixedSteps();
  // 5
  RunStarts();
  // 6
  RunHook(updateList_, Component::kHookUpdate, &Component::OnUpdate);
  // 7
  routines_.ResumeUpdateWaits();
  // 8
  ForEachSystem(EngineSystem::kAdvance, [this](EngineSystem& s) { s.Advance(*this); });
  // 9
  RunHook(lateUpdateList_, Component::kHookLateUpdate, &Component::OnLateUpdate);
  // 10
  DestroyQueued();
  // 11
  ForEachSystem(EngineSystem::kRender, [this](EngineSystem& s) { s.Render(*this); });
  // 12
  routines_.ResumeEndOfFrameWaits();
  ForEachSystem(EngineSystem::kEndOfFrame, [this](EngineSystem& s) { s.EndOfFrame(*this); });
  // 13
  ForEachSystem(EngineSystem::kPresent, [this](EngineSystem& s) { s.Present(*this); });
}

void Engine::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Engine::NotifyPause(bool paused) {
  ForEachActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::NotifyFocus(bool focused) {
  ForEachActiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::Shutdown() {
  NotifyQuit();
  ForEachSystem([this](EngineSystem& s) { s.Shutdown(*this); });
}

std::size_t Engine::UnloadUnusedAssets() {
  std::size_t freed = 0;
  ForEachSystem([&](EngineSystem& s) { freed += s.UnloadUnusedAssets(*this); });
  Log::Trace("unused assets unloaded: {} cached rasters freed", freed);
  return freed;
}

void Engine::AdvanceClocks(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  time_.realtimeSinceStartup += realDelta;
  time_.unscaledDeltaTime =
      static_cast<float>(std::min<double>(realDelta, Time::kMaximumDeltaTime));
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.unscaledTime += time_.unscaledDeltaTime;
  time_.time += time_.deltaTime;
}

void Engine::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  // The small tolerance keeps a frame of exactly one step from losing it to rounding.
  while (fixedAccumulator_ >= step - 1e-7) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    RunHook(fixedUpdateList_, Component::kHookFixedUpdate, &Component::OnFixedUpdate);
    ForEachSystem(EngineSystem::kFixedStep,
                  [this](EngineSystem& s) { s.FixedStep(*this, time_.fixedDeltaTime); });
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Engine::RunStarts() {
  // Components first enabled from here on (by these very OnStarts) wait for the next frame.
  const std::uint64_t end = nextStartOrder_;
  for (std::size_t i = 0; i < startList_.size();) {
    const HookList::Entry e = startList_[i];
    if (e.order >= end) break;
    const std::uint64_t version = startList_.version();
    Component& c = *e.component;
    if (c.alive()) {  // a destroyed one goes at the end of the update step
      startList_.Remove(e.order);
      c.startQueued_ = false;
      c.started_ = true;
      ListHooks(c);
      c.OnStart();
    }
    i = startList_.version() == version ? i + 1 : startList_.After(e.order);
  }
}

void Engine::RunHook(HookList& list, unsigned bit, void (Component::*hook)()) {
  // Components attached from here on are not visited in this walk (none has started yet).
  const std::uint64_t end = nextOrder_;
  for (std::size_t i = 0; i < list.size();) {
    const HookList::Entry e = list[i];
    if (e.order >= end) break;
    const std::uint64_t version = list.version();
    Component& c = *e.component;
    if (c.alive()) (c.*hook)();  // a destroyed one goes at the end of the update step
    // The base version of the hook took the component off it for good.
    if (!(c.hooks_ & bit)) list.Remove(e.order);
    i = list.version() == version ? i + 1 : list.After(e.order);
  }
}

}  // namespace engine
