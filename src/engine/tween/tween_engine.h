#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/loop_type.h"
#include "engine/tween/rotate_mode.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_driver.h"

namespace engine {

class Engine;
class Transform;
namespace tween_detail {
struct Node;
}

/// The tween engine: owns every tween, sequence and delayed call and advances them in the
/// tween phase of the frame (after routines, before late update). Callers hold handles.
///
/// Which frame a new tween first advances in: anything made during frame N (in any phase,
/// inside a tween callback too) or between frames N and N+1 first advances in the tween phase
/// of frame N+1, with that frame's delta. So a 0.01 s delayed call made while a pin is placed
/// in frame N runs after the pin's first update in frame N+1 (starts come before tweens).
///
/// Time: the start delay runs first, then the loops; time left over when a loop, a part of a
/// sequence or a delay ends goes to what follows, so a sequence lasts the sum of its parts.
/// Scaled game time unless a tween is set to real time. Every tween uses OutQuad unless told.
///
/// Callbacks, all on the main thread inside the tween phase: per update (after the value is
/// written), per loop (end of every loop, the last included), on completion (after that).
/// Killing anything from inside any callback is safe: what is killed stops at once and gets no
/// further callbacks; memory is released after the tween phase, so nothing grows while a
/// sequence kills itself and builds its successor every loop.
///
/// Targets are held as handles: a tween whose target (or link) is destroyed ends quietly,
/// without callbacks.
class TweenEngine : public EngineSystem, public Object {
 public:
  TweenEngine();
  ~TweenEngine() override;

  /// The engine's tween engine, found among its systems. Stops the program with a message
  /// when none was added (a wiring error of the app or the test fixture).
  static TweenEngine& Of(Engine& engine);

  /// Learns the engine whose frames it counts (birth frames of new tweens), once.
  void Added(Engine& engine) override;

  // Transforms. World position and rotation unless the name says Local.
  Tween Move(Transform& transform, glm::vec3 to, float duration, bool snapping = false);
  Tween MoveX(Transform& transform, float to, float duration, bool snapping = false);
  Tween MoveY(Transform& transform, float to, float duration, bool snapping = false);
  Tween MoveZ(Transform& transform, float to, float duration, bool snapping = false);
  Tween LocalMove(Transform& transform, glm::vec3 to, float duration, bool snapping = false);
  Tween LocalMoveX(Transform& transform, float to, float duration, bool snapping = false);
  Tween LocalMoveY(Transform& transform, float to, float duration, bool snapping = false);
  Tween LocalMoveZ(Transform& transform, float to, float duration, bool snapping = false);
  /// To the Euler angles `to` (only z turns in 2D). Incremental loops turn by the same change
  /// again.
  Tween RotateTo(Transform& transform, glm::vec3 to, float duration,
                 RotateMode mode = RotateMode::Shortest);
  Tween LocalRotateTo(Transform& transform, glm::vec3 to, float duration,
                      RotateMode mode = RotateMode::Shortest);
  Tween ScaleTo(Transform& transform, glm::vec3 to, float duration);
  Tween ScaleTo(Transform& transform, float to, float duration);
  /// Shakes the local position in the xy plane for `duration` seconds: `vibrato` shakes a
  /// second, each heading back across the start turned by up to ±`randomness` degrees from the
  /// opposite of the last, `strength` world units far (decaying to 0 with `fadeOut`). Draws
  /// from the random generator of the transform's engine. Ends exactly where it started.
  Tween ShakePosition(Transform& transform, float duration, float strength = 1.f, int vibrato = 10,
                      float randomness = 90.f, bool snapping = false, bool fadeOut = true);
  Tween ShakePosition(Transform& transform, float duration, glm::vec3 strength, int vibrato = 10,
                      float randomness = 90.f, bool snapping = false, bool fadeOut = true);

  // Values.
  /// From `from` to `to`, handing every value to `onValue`.
  Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  /// A property of `target` read by `getter` when the tween starts and written by `setter`
  /// (T: float, glm::vec2, glm::vec3 or glm::vec4). Ends quietly when `target` is destroyed.
  template <class T, class Get, class Set>
  Tween To(Object& target, Get getter, Set setter, T to, float duration);
  /// As above with no target object: the caller keeps what the functions use alive.
  template <class T, class Get, class Set>
  Tween To(Get getter, Set setter, T to, float duration);

  // Colours and alpha, for any component with these members.
  /// `camera.backgroundColor()` / `SetBackgroundColor(glm::vec4)`.
  template <class C>
  Tween BackgroundColorTo(C& camera, glm::vec4 to, float duration);
  /// `color()` / `SetColor(glm::vec4)`: sprites and UI images.
  template <class C>
  Tween ColorTo(C& graphic, glm::vec4 to, float duration);
  /// `alpha()` / `SetAlpha(float)`: canvas groups.
  template <class C>
  Tween FadeTo(C& group, float to, float duration);

  /// A new empty sequence; add its parts in the same frame.
  engine::Sequence Sequence();
  /// Calls `call` after `delay` seconds of scaled time, or of real time with `realTime`.
  Tween DelayedCall(float delay, std::function<void()> call, bool realTime = false);

  // Killing.
  /// Every tween whose target is `target` (a part of a sequence stops; its sequence plays
  /// on). Returns how many were live.
  int Kill(const Object& target, bool complete = false);
  template <class T>
  int Kill(const Ref<T>& target, bool complete = false) {
    return target ? Kill(*target, complete) : 0;
  }
  /// Every tween, sequence and delayed call live when called.
  int KillAll(bool complete = false);

  /// A live tween (a part of a sequence included) has this target.
  bool IsTweening(const Object& target) const;
  /// Live tweens, sequences, sequence parts and delayed calls.
  int liveCount() const { return live_; }
  /// Slots of storage in use, live or waiting to be reused (bounded by the most ever live).
  std::size_t slotCount() const { return slots_.size(); }

  void Advance(Engine& engine) override;

 private:
  friend class TweenHandle;
  friend class Tween;
  friend class engine::Sequence;
  using Node = tween_detail::Node;

  // Keeps memory in place while user code may run; the outermost one sweeps on exit.
  class Busy {
   public:
    explicit Busy(TweenEngine& e) : e_(e) { ++e_.busy_; }
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    TweenEngine& e_;
  };

  Tween Create(std::unique_ptr<tween_detail::Driver> driver, Object* target, float duration);
  Node& NewNode();
  Node* Find(std::uint32_t slot, std::uint32_t generation) const;
  std::int64_t CurrentFrame() const;

  void Append(Node& sequence, Node& part);
  void AppendInterval(Node& sequence, float seconds);
  void AppendCallback(Node& sequence, std::function<void()> callback);
  bool CanAppendTo(const Node& sequence) const;
  void KillNode(Node& node, bool complete);
  void Retire(Node& node);
  void Free(Node& node);
  void Sweep();

  bool TargetAlive(const Node& node) const;
  void AdvanceTween(Node& node, double to, int increments);
  void AdvanceSequence(Node& node, double to);
  bool MoveParts(Node& sequence, double local, bool backward, int sequenceLoops);
  void ResetParts(Node& sequence, bool writeStart);
  void Layout(Node& sequence);
  bool Begin(Node& node);
  void ApplyAt(Node& node, double local, int increments);
  void ApplyProgress(Node& node, float progress, int loop, int increments);
  void Finish(Node& node);
  void Completed(Node& node);
  bool Invoke(Node& node, std::function<void()> Node::*callback);

  std::vector<std::unique_ptr<Node>> slots_;
  std::vector<std::uint32_t> freeSlots_;
  /// Nodes the engine advances itself, in creation order (sequence parts drop out at sweeps).
  std::vector<Node*> active_;
  /// The engine it was added to; null only for one never added (it then counts the frames it
  /// was advanced in).
  Engine* engine_ = nullptr;
  std::int64_t lastFrame_ = 0;
  int busy_ = 0;
  int live_ = 0;
};

template <class T, class Get, class Set>
Tween TweenEngine::To(Object& target, Get getter, Set setter, T to, float duration) {
  return Create(std::make_unique<tween_detail::PropertyDriver<T, Get, Set>>(std::move(getter),
                                                                            std::move(setter), to),
                &target, duration);
}

template <class T, class Get, class Set>
Tween TweenEngine::To(Get getter, Set setter, T to, float duration) {
  return Create(std::make_unique<tween_detail::PropertyDriver<T, Get, Set>>(std::move(getter),
                                                                            std::move(setter), to),
                nullptr, duration);
}

template <class C>
Tween TweenEngine::BackgroundColorTo(C& camera, glm::vec4 to, float duration) {
  static_assert(std::is_base_of_v<Object, C>, "tween targets are engine objects");
  // The raw pointer is safe: the engine never calls these once the target is destroyed.
  return To<glm::vec4>(
      camera, [c = &camera] { return glm::vec4(c->backgroundColor()); },
      [c = &camera](glm::vec4 v) { c->SetBackgroundColor(v); }, to, duration);
}

template <class C>
Tween TweenEngine::ColorTo(C& graphic, glm::vec4 to, float duration) {
  static_assert(std::is_base_of_v<Object, C>, "tween targets are engine objects");
  return To<glm::vec4>(
      graphic, [c = &graphic] { return glm::vec4(c->color()); },
      [c = &graphic](glm::vec4 v) { c->SetColor(v); }, to, duration);
}

template <class C>
Tween TweenEngine::FadeTo(C& group, float to, float duration) {
  static_assert(std::is_base_of_v<Object, C>, "tween targets are engine objects");
  return To<float>(
      group, [c = &group] { return static_cast<float>(c->alpha()); },
      [c = &group](float v) { c->SetAlpha(v); }, to, duration);
}

}  // namespace engine
