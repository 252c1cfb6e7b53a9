#pragma once

#include <cstddef>

namespace engine {

class Engine;

/// A part of the engine with work in the frame loop (physics, tweens, audio, rendering, the
/// platform backend, and the engine's own parts: the application services, the input state,
/// the store). Owned by the Engine; called in the phases its hooks name, the engine's own
/// parts first, then the added systems in the order they were added.
///
/// The base versions of the per-frame hooks mark the hook unused, and the engine calls it no
/// more: a system overrides a hook or leaves it alone, and never calls the base version.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Once, when the engine takes the system (Engine::AddSystem). A system that needs its
  /// engine outside the frame hooks keeps it from here; the engine outlives its systems.
  virtual void Added(Engine&) {}
  /// Phase 1: platform events into the input state and notifications.
  virtual void PollEvents(Engine&) { unused_ |= 1u << kPollEvents; }
  /// Phase 1, after every PollEvents: the queued input takes effect (the input state).
  virtual void ApplyInput(Engine&) { unused_ |= 1u << kApplyInput; }
  /// Phase 1, once the input of this frame is in place: UI clicks and the like.
  virtual void AfterInput(Engine&) { unused_ |= 1u << kAfterInput; }
  /// Phase 1, last: the notifications the system queued since the last frame (platform
  /// services, platform_service.h).
  virtual void DeliverNotices(Engine&) { unused_ |= 1u << kDeliverNotices; }
  /// Phase 2: the world is about to lose every object not kept across the load.
  virtual void BeforeSceneUnload(Engine&) {}
  /// Phase 4: one fixed step, after the components' OnFixedUpdate.
  virtual void FixedStep(Engine&, float /*dt*/) { unused_ |= 1u << kFixedStep; }
  /// Phase 8: tweens, delayed calls, audio positions.
  virtual void Advance(Engine&) { unused_ |= 1u << kAdvance; }
  /// Phase 11: draw the frame.
  virtual void Render(Engine&) { unused_ |= 1u << kRender; }
  /// Phase 12, after the routines waiting for the end of the frame: the frame is drawn and
  /// not yet shown (screenshots).
  virtual void EndOfFrame(Engine&) { unused_ |= 1u << kEndOfFrame; }
  /// Phase 13: show the frame.
  virtual void Present(Engine&) { unused_ |= 1u << kPresent; }
  /// Outside the phases, at a normal end of the process (Engine::Shutdown), after the quit
  /// notification: what must reach the disk gets there (the store saves and flushes).
  virtual void Shutdown(Engine&) {}
  /// Outside the phases, when the game asks the runtime to unload unused assets: free what
  /// the system caches and nothing on screen uses now (it is made again when needed). Returns
  /// how many cached things went.
  virtual std::size_t UnloadUnusedAssets(Engine&) { return 0; }

 private:
  friend class Engine;
  /// The per-frame hooks, as bit numbers of `unused_`.
  enum Hook : unsigned {
    kPollEvents,
    kApplyInput,
    kAfterInput,
    kDeliverNotices,
    kFixedStep,
    kAdvance,
    kRender,
    kEndOfFrame,
    kPresent,
    kHookCount
  };
  unsigned unused_ = 0;  // the hooks this system leaves to the base versions
};

}  // namespace engine
