/*
 * Keeps tweens, sequences and delayed calls as nodes in reusable slots and plays them forward by
 * frame time. The creating methods pair a driver with a new node; Advance then gives live
 * top-level nodes the time to reach, AdvanceTween and AdvanceSequence split it at loop ends, and
 * ApplyProgress hands the eased value to the driver. Parts of a sequence are nodes too, moved by
 * their sequence through MoveParts. Callbacks, getters and setters may kill nodes midway, so a
 * kill just marks nodes dead, callers test the state afterwards, and the outermost Busy guard
 * frees the memory.
 */
#include "engine/tween/tween_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/wiring_error.h"
#include "engine/tween/transform_drivers.h"
#include "engine/tween/tween_node.h"

namespace engine {

using tween_detail::Driver;
using tween_detail::Node;
using tween_detail::PropertyDriver;
using tween_detail::ValidSeconds;
using State = tween_detail::Node::State;

namespace {

// A boundary reached within this much counts as reached, so that frame deltas summing to a
// hair under a duration do not cost a whole extra frame.
constexpr double kEpsilon = 1e-5;

// Loops a node plays: a zero-length loop plays once, and so does an endless part of a
// sequence; -1 is endless.
int PlayedLoops(const Node& n) {
  // Must come before the endless case: endless loops of zero length use up no time, so the loops
  // in AdvanceTween and AdvanceSequence would never return.
  if (n.duration <= 0.f) return 1;
  if (n.loops < 0) return n.parent ? 1 : -1;
  return std::max(n.loops, 1);
}

// Length of a finite node, start delay included.
double Length(const Node& n) {
  // A delay of 0.5 and three loops of 2 seconds give 6.5. An endless top-level node counts as one
  // loop here, because PlayedLoops returns -1 for it.
  return n.delay + static_cast<double>(n.duration) * std::max(PlayedLoops(n), 1);
}

// Whole changes a part moves its value by in one play, for incremental sequence loops.
int NetChanges(const Node& n) {
  // A value going from 0 to 10 ends one change up after Restart loops, however many there are.
  // Yoyo ends at 10 after three loops but back at 0 after two, and three Incremental loops end at
  // 30, three changes up.
  const int loops = std::max(PlayedLoops(n), 1);
  switch (n.loopType) {
    case LoopType::Restart:
      return 1;
    case LoopType::Yoyo:
      return loops % 2;
    case LoopType::Incremental:
      return loops;
  }
  return 1;
}

// Deduces the getter and setter types, since lambda types have no name to write out.
template <class Get, class Set>
auto MakeVec3(Get get, Set set, glm::vec3 to) {
  return std::make_unique<PropertyDriver<glm::vec3, Get, Set>>(std::move(get), std::move(set), to);
}
template <class Get, class Set>
auto MakeFloat(Get get, Set set, float to) {
  return std::make_unique<PropertyDriver<float, Get, Set>>(std::move(get), std::move(set), to);
}

}  // namespace

TweenEngine::TweenEngine() = default;

TweenEngine::~TweenEngine() {
  // Handles test false before the tweens' callbacks are released.
  Object::MarkDead();
}

// Throws instead of returning null, so callers get a reference they need not test.
TweenEngine& TweenEngine::Of(Engine& engine) {
  TweenEngine* tweens = engine.GetSystem<TweenEngine>();
  if (!tweens)
    throw WiringError("TweenEngine::Of: no TweenEngine was added to this engine (AddSystem)");
  return *tweens;
}

void TweenEngine::Added(Engine& engine) {
  engine_ = &engine;
}

// Guards nest when a callback calls Kill during Advance. Sweeping at an inner exit would free
// nodes that the outer loops still point to, so this waits for the count to reach zero.
TweenEngine::Busy::~Busy() {
  if (--e_.busy_ == 0) e_.Sweep();
}

// ---------------------------------------------------------------------------------------------
// Making.

std::int64_t TweenEngine::CurrentFrame() const {
  return engine_ ? engine_->time().frameCount : lastFrame_;
}

// Takes a freed slot before growing the storage. A reused node needs no clearing here, because
// Free has already reset it and given it a new generation.
Node& TweenEngine::NewNode() {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    // Nodes are allocated one by one so that the pointers in active_, parent and children stay
    // valid when slots_ grows.
    slots_.push_back(std::make_unique<Node>());
    slots_.back()->slot = slot;
  }
  Node& n = *slots_[slot];
  n.state = State::Live;
  n.birthFrame = CurrentFrame();
  ++live_;
  active_.push_back(&n);
  return n;
}

// Slots are reused, so the index alone could name a later tween; the generation tells them apart.
// A dead node is not found even before it is swept, which makes its handles inert at once.
Node* TweenEngine::Find(std::uint32_t slot, std::uint32_t generation) const {
  if (slot >= slots_.size()) return nullptr;
  Node* n = slots_[slot].get();
  return n->generation == generation && n->state == State::Live ? n : nullptr;
}

Tween TweenEngine::Create(std::unique_ptr<Driver> driver, Object* target, float duration) {
  Node& n = NewNode();
  n.driver = std::move(driver);
  n.duration = ValidSeconds(duration);
  // hasTarget is kept beside the reference so that TargetAlive can tell a tween that never had a
  // target from one whose target is gone.
  if (target) {
    n.target = Ref<Object>(target);
    n.hasTarget = true;
  }
  return Tween(*this, n.slot, n.generation);
}

Tween TweenEngine::Move(Transform& transform, glm::vec3 to, float duration, bool snapping) {
  Transform* t = &transform;
  return Create(
             MakeVec3([t] { return t->position(); }, [t](glm::vec3 v) { t->SetPosition(v); }, to),
             t, duration)
      .SetSnapping(snapping);
}

Tween TweenEngine::LocalMove(Transform& transform, glm::vec3 to, float duration, bool snapping) {
  Transform* t = &transform;
  return Create(MakeVec3([t] { return t->localPosition(); },
                         [t](glm::vec3 v) { t->SetLocalPosition(v); }, to),
                t, duration)
      .SetSnapping(snapping);
}

namespace {
// One coordinate of a position; the other two are read afresh at every write, so tweens of
// different coordinates of one transform do not fight.
template <int Axis, bool Local>
auto AxisDriver(Transform* t, float to) {
  // The index picks x, y or z (0, 1, 2), and Local is fixed at compile time, so the getter and the
  // setter work in the same space.
  return MakeFloat([t] { return (Local ? t->localPosition() : t->position())[Axis]; },
                   [t](float v) {
                     glm::vec3 p = Local ? t->localPosition() : t->position();
                     p[Axis] = v;
                     if (Local) {
                       t->SetLocalPosition(p);
                     } else {
                       t->SetPosition(p);
                     }
                   },
                   to);
}
}  // namespace

Tween TweenEngine::MoveX(Transform& transform, float to, float duration, bool snapping) {
  return Create(AxisDriver<0, false>(&transform, to), &transform, duration).SetSnapping(snapping);
}
Tween TweenEngine::MoveY(Transform& transform, float to, float duration, bool snapping) {
  return Create(AxisDriver<1, false>(&transform, to), &transform, duration).SetSnapping(snapping);
}
Tween TweenEngine::MoveZ(Transform& transform, float to, float duration, bool snapping) {
  return Create(AxisDriver<2, false>(&transform, to), &transform, duration).SetSnapping(snapping);
}
Tween TweenEngine::LocalMoveX(Transform& transform, float to, float duration, bool snapping) {
  return Create(AxisDriver<0, true>(&transform, to), &transform, duration).SetSnapping(snapping);
}
Tween TweenEngine::LocalMoveY(Transform& transform, float to, float duration, bool snapping) {
  return Create(AxisDriver<1, true>(&transform, to), &transform, duration).SetSnapping(snapping);
}
Tween TweenEngine::LocalMoveZ(Transform& transform, float to, float duration, bool snapping) {
  return Create(AxisDriver<2, true>(&transform, to), &transform, duration).SetSnapping(snapping);
}

Tween TweenEngine::RotateTo(Transform& transform, glm::vec3 to, float duration, RotateMode mode) {
  return Create(std::make_unique<tween_detail::RotateDriver>(transform, to.z, mode, false),
                &transform, duration);
}

Tween TweenEngine::LocalRotateTo(Transform& transform, glm::vec3 to, float duration,
                                 RotateMode mode) {
  return Create(std::make_unique<tween_detail::RotateDriver>(transform, to.z, mode, true),
                &transform, duration);
}

Tween TweenEngine::ScaleTo(Transform& transform, glm::vec3 to, float duration) {
  Transform* t = &transform;
  return Create(
      MakeVec3([t] { return t->localScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); }, to), t,
      duration);
}

Tween TweenEngine::ScaleTo(Transform& transform, float to, float duration) {
  return ScaleTo(transform, glm::vec3(to), duration);
}

Tween TweenEngine::ShakePosition(Transform& transform, float duration, float strength, int vibrato,
                                 float randomness, bool snapping, bool fadeOut) {
  return ShakePosition(transform, duration, glm::vec3(strength), vibrato, randomness, snapping,
                       fadeOut);
}

Tween TweenEngine::ShakePosition(Transform& transform, float duration, glm::vec3 strength,
                                 int vibrato, float randomness, bool snapping, bool fadeOut) {
  // The driver and the node get the same checked duration, so the waypoints are laid out for the
  // time the tween really plays. Converting strength to vec2 drops its z.
  const float d = ValidSeconds(duration);
  return Create(std::make_unique<tween_detail::ShakeDriver>(
                    transform, transform.object().engine().random(), d, glm::vec2(strength),
                    vibrato, randomness, fadeOut),
                &transform, d)
      .SetSnapping(snapping);
}

Tween TweenEngine::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  // Calling an empty std::function throws, so a missing receiver becomes one that does nothing.
  if (!onValue) onValue = [](float) {};
  return Create(MakeFloat([from] { return from; }, std::move(onValue), to), nullptr, duration);
}

engine::Sequence TweenEngine::Sequence() {
  Node& n = NewNode();
  n.isSequence = true;
  return engine::Sequence(*this, n.slot, n.generation);
}

// The wait is the node's duration and the call its onComplete. With no driver there is no value to
// write, so ApplyProgress returns early and the node just passes time.
Tween TweenEngine::DelayedCall(float delay, std::function<void()> call, bool realTime) {
  Node& n = NewNode();
  n.duration = ValidSeconds(delay);
  n.onComplete = std::move(call);
  n.realTime = realTime;
  return Tween(*this, n.slot, n.generation);
}

bool TweenEngine::CanAppendTo(const Node& sequence) const {
  // Offsets and total length are worked out once, in Layout, so a part added later would have no
  // offset. The cursor test also refuses parts while the start delay is running.
  if (sequence.begun || sequence.cursor > 0.0) {
    Log::Warn("Sequence: parts can only be added before the sequence starts; ignored");
    return false;
  }
  return true;
}

void TweenEngine::Append(Node& sequence, Node& part) {
  if (!CanAppendTo(sequence)) return;
  if (part.parent || part.isSequence) {
    Log::Warn("Sequence.Append: the tween is already part of a sequence; ignored");
    return;
  }
  if (part.begun || part.cursor > 0.0) {
    Log::Warn("Sequence.Append: the tween has already started; it plays on its own");
    return;
  }
  // Setting the parent hands over control: the part is still in active_, but Advance skips it from
  // now on and the next Sweep drops it from that list.
  part.parent = &sequence;
  sequence.children.push_back(&part);
}

void TweenEngine::AppendInterval(Node& sequence, float seconds) {
  // Checked before NewNode, because a node made and then refused would stay in active_ as a tween
  // of its own.
  if (!CanAppendTo(sequence)) return;
  Node& n = NewNode();
  n.duration = ValidSeconds(seconds);
  Append(sequence, n);
}

void TweenEngine::AppendCallback(Node& sequence, std::function<void()> callback) {
  if (!CanAppendTo(sequence)) return;
  Node& n = NewNode();
  // The callback is the part's onComplete. Completed runs it through Invoke, which puts it back
  // afterwards, so it can run again in the sequence's next forward loop.
  n.onComplete = std::move(callback);
  Append(sequence, n);
}

// ---------------------------------------------------------------------------------------------
// Killing and memory.

void TweenEngine::Retire(Node& n) {
  // The early return keeps live_ right: a part killed earlier is not counted down a second time
  // when its sequence is retired. Memory and callbacks stay in place until Sweep.
  if (n.state != State::Live) return;
  n.state = State::Dead;
  --live_;
  for (Node* part : n.children) Retire(*part);
}

void TweenEngine::KillNode(Node& n, bool complete) {
  if (n.state != State::Live) return;
  Busy busy(*this);
  // Without completion, or when the target or link is gone, the node ends with no value written
  // and no callback.
  if (!complete || !TargetAlive(n)) {
    Retire(n);
    return;
  }
  Finish(n);
  // Writing the final value can run user code that kills this node, and its completion must not be
  // called then.
  if (n.state != State::Live) return;
  // The callback is moved out and the node retired first, so the callback sees a dead handle and
  // cannot complete the same node again. Parts of a completed sequence get their values through
  // Finish, but their own callbacks are not run.
  std::function<void()> callback = std::move(n.onComplete);
  n.onComplete = nullptr;
  n.completed = true;
  Retire(n);
  if (callback) callback();
}

int TweenEngine::Kill(const Object& target, bool complete) {
  Busy busy(*this);
  int count = 0;
  auto matches = [&target](const Node& n) {
    return n.state == State::Live && n.hasTarget && n.target == &target;
  };
  // Only what is live now: a completion callback that starts a new tween on the same target
  // (a pulse that restarts itself) would otherwise be killed and completed without end.
  const std::size_t end = active_.size();
  for (std::size_t i = 0; i < end; ++i) {
    Node* n = active_[i];
    // Parts may still be in active_ until the next sweep; they are reached through their sequence
    // below, so handling them here too would visit them twice.
    if (n->state != State::Live || n->parent) continue;
    if (!n->isSequence) {
      if (matches(*n)) {
        KillNode(*n, complete);
        ++count;
      }
      continue;
    }
    for (std::size_t j = 0; j < n->children.size(); ++j) {
      Node* part = n->children[j];
      if (matches(*part)) {
        KillNode(*part, complete);
        ++count;
      }
    }
  }
  return count;
}

int TweenEngine::KillAll(bool complete) {
  Busy busy(*this);
  int count = 0;
  // Only what is live now: tweens made by completion callbacks below stay.
  const std::size_t end = active_.size();
  for (std::size_t i = 0; i < end; ++i) {
    Node* n = active_[i];
    if (n->state != State::Live || n->parent) continue;
    KillNode(*n, complete);
    // A sequence counts as one here, whereas Kill counts the matching parts.
    ++count;
  }
  return count;
}

bool TweenEngine::IsTweening(const Object& target) const {
  auto matches = [&target](const Node& n) {
    return n.state == State::Live && n.hasTarget && n.target == &target;
  };
  // Parts leave active_ at a sweep, so they have to be looked up through their sequence's
  // children.
  for (const Node* n : active_) {
    if (n->state != State::Live || n->parent) continue;
    if (matches(*n)) return true;
    for (const Node* part : n->children)
      if (matches(*part)) return true;
  }
  return false;
}

void TweenEngine::Free(Node& n) {
  // Parts go first, because resetting the node below also wipes its list of children.
  for (Node* part : n.children) Free(*part);
  const std::uint32_t slot = n.slot;
  // The new generation makes handles to the old tween stop matching in Find. When the counter
  // wraps round, 0 is skipped.
  std::uint32_t generation = n.generation + 1;
  if (generation == 0) generation = 1;
  n = Node{};
  n.slot = slot;
  n.generation = generation;
  freeSlots_.push_back(slot);
}

void TweenEngine::Sweep() {
  // Releasing callbacks runs their captures' destructors; keep any nested call from sweeping.
  ++busy_;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < active_.size(); ++i) {
    Node* n = active_[i];
    // A part made after its sequence comes later in active_ and may have been freed with it a
    // moment ago. Free has cleared its parent by then, so the Free state is what identifies it.
    if (n->state == State::Free || n->parent) continue;  // freed, or owned by a sequence
    if (n->state == State::Dead) {
      Free(*n);
      continue;
    }
    active_[kept++] = n;
  }
  active_.resize(kept);
  --busy_;
}

// ---------------------------------------------------------------------------------------------
// Playing.

void TweenEngine::Advance(Engine& engine) {
  const Time& time = engine.time();
  const std::int64_t frame = time.frameCount;
  lastFrame_ = frame;
  Busy busy(*this);
  // Index loop: callbacks append to active_. What they make is born this frame and waits.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    Node* n = active_[i];
    // Parts take their time from their sequence, so a part's own realTime has no effect. The birth
    // frame test makes a node created in this frame wait for the next one.
    if (n->state != State::Live || n->parent || n->birthFrame >= frame) continue;
    const float dt = std::max(0.f, n->realTime ? time.unscaledDeltaTime : time.deltaTime);
    // The cursor counts from the node's creation with the start delay included, so the time passed
    // on is an absolute position, not a step.
    const double to = n->cursor + static_cast<double>(dt);
    if (n->isSequence) {
      AdvanceSequence(*n, to);
    } else {
      AdvanceTween(*n, to, 0);
    }
  }
}

bool TweenEngine::TargetAlive(const Node& n) const {
  return (!n.hasTarget || n.target) && (!n.hasLink || n.link);
}

// Returns whether the node is still live, which callers use to decide whether to go on. An empty
// callback on a live node counts as success.
bool TweenEngine::Invoke(Node& n, std::function<void()> Node::*callback) {
  if (n.state != State::Live) return false;
  std::function<void()>& slot = n.*callback;
  if (!slot) return true;
  // Called from a local, so that the callback may replace itself or kill its node.
  std::function<void()> f = std::move(slot);
  slot = nullptr;
  f();
  // Put back for the next update or loop, unless the node died or the callback installed a
  // successor, which must not be overwritten.
  if (n.state == State::Live && !slot) slot = std::move(f);
  return n.state == State::Live;
}

bool TweenEngine::Begin(Node& n) {
  // Set before the driver reads its start value, so that a getter which re-enters the engine does
  // not start the node twice.
  n.begun = true;
  if (n.driver) n.driver->Begin();
  return n.state == State::Live;
}

void TweenEngine::ApplyProgress(Node& n, float progress, int loop, int increments) {
  if (!n.driver) return;
  // Times within kEpsilon before the start can give a slightly negative progress.
  progress = std::clamp(progress, 0.f, 1.f);
  // Odd loops mirror the progress before easing, so the way back retraces the same curve: 0.25
  // into loop 1 is eased as 0.75.
  if (n.loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1.f - progress;
  const float eased = (n.ease == Ease::INTERNAL_Custom && n.customEase)
                          ? n.customEase(progress)
                          : Evaluate(n.ease, progress, n.flash);
  // The part's own loops add to those of its sequence. With three incremental loops in a part,
  // sequence loop 1 passes 3 and the part's loops write from 3, 4 and 5 changes up.
  if (n.loopType == LoopType::Incremental) increments += loop;
  n.driver->Apply(eased, increments, n.snapping);
}

// Writes the value for a time counted from the node's start, delay included, without running
// onUpdate, onLoop or onComplete and without moving the cursor. Used to rewind, reset and finish.
void TweenEngine::ApplyAt(Node& n, double local, int increments) {
  if (!TargetAlive(n)) {
    Retire(n);
    return;
  }
  if (!n.begun && !Begin(n)) return;
  const int loops = PlayedLoops(n);
  const double u = local - n.delay;
  int loop = 0;
  float progress = 0.f;
  if (u <= 0.0) {
    progress = 0.f;
  } else if (n.duration <= 0.f) {
    progress = 1.f;
  } else {
    const double q = u / n.duration;
    loop = static_cast<int>(std::floor(q));
    progress = static_cast<float>(q - loop);
    // On a boundary, the end of the loop before (the start of the next has not played).
    if ((loops >= 0 && loop >= loops) || (progress == 0.f && loop > 0)) {
      // With three loops of 2 seconds, time 4 gives loop 2 at progress 0 and becomes loop 1 at
      // progress 1. Time 6 or later gives loop 2 at progress 1.
      loop = loops >= 0 ? std::min(loop, loops) - 1 : loop - 1;
      progress = 1.f;
    }
  }
  ApplyProgress(n, progress, loop, increments);
}

void TweenEngine::Completed(Node& n) {
  n.completed = true;
  // A part stays live after completing, because a later loop of its sequence resets and replays
  // it. A top-level node is retired before its callback runs.
  if (n.parent) {
    Invoke(n, &Node::onComplete);
    return;
  }
  std::function<void()> callback = std::move(n.onComplete);
  n.onComplete = nullptr;
  Retire(n);
  if (callback) callback();
}

void TweenEngine::AdvanceTween(Node& n, double to, int increments) {
  if (n.completed) return;
  if (!TargetAlive(n)) {
    Retire(n);
    return;
  }
  // Still in the start delay. The start value is not read yet, so changes made to the target
  // during the delay are respected.
  if (to + kEpsilon < n.delay) {
    n.cursor = std::max(n.cursor, to);
    return;
  }
  if (!n.begun && !Begin(n)) return;
  // Read once for the whole advance, so a loop count changed by a callback counts from the next
  // advance.
  const int loops = PlayedLoops(n);
  const double d = n.duration;
  // One pass per loop reached, so a long frame still runs the callbacks of every loop. With loops
  // of 0.5 and a time of 1.2, two loops end and the third is written at progress 0.4.
  for (;;) {
    const int k = n.loopsDone;
    const double loopStart = n.delay + d * k;
    const double loopEnd = loopStart + d;
    if (to + kEpsilon < loopEnd) {
      n.cursor = to;
      // The duration cannot be zero here: such a loop ends at the delay, and the test above has
      // already shown the delay to be reached.
      ApplyProgress(n, static_cast<float>((to - loopStart) / d), k, increments);
      Invoke(n, &Node::onUpdate);
      return;
    }
    n.cursor = loopEnd;
    ApplyProgress(n, 1.f, k, increments);
    if (!Invoke(n, &Node::onUpdate)) return;
    n.loopsDone = k + 1;
    if (!Invoke(n, &Node::onLoop)) return;
    if (loops >= 0 && n.loopsDone >= loops) {
      Completed(n);
      return;
    }
    // Stops on the boundary, so the end value is what this frame shows. Any larger remainder is
    // played into the next loop.
    if (to <= loopEnd + kEpsilon) return;
  }
}

// Runs once, when the sequence begins. Parts of lengths 1, 2 and 1 get offsets 0, 1 and 3 and a
// duration of 4; a part killed earlier still takes up its time.
void TweenEngine::Layout(Node& s) {
  double t = 0.0;
  s.offsets.clear();
  for (const Node* part : s.children) {
    s.offsets.push_back(t);
    t += Length(*part);
  }
  s.duration = static_cast<float>(t);
}

bool TweenEngine::MoveParts(Node& s, double local, bool backward, int sequenceLoops) {
  if (!backward) {
    for (std::size_t i = 0; i < s.children.size(); ++i) {
      if (local + kEpsilon < s.offsets[i]) break;  // this part and the ones after: not yet
      Node& part = *s.children[i];
      if (part.state != State::Live) continue;
      // Capped at the part's length, so a part passed over within one frame still reaches its end
      // and runs its callbacks. With offsets 0, 1 and 3, a time of 2.5 finishes the first part and
      // puts the second at 1.5.
      const double partLocal = std::clamp(local - s.offsets[i], 0.0, Length(part));
      AdvanceTween(part, partLocal, sequenceLoops * NetChanges(part));
      if (s.state != State::Live) return false;
    }
    return true;
  }
  // Backwards: the parts play in reverse from where the forward loop left them.
  const double position = s.duration - local;
  for (std::size_t i = s.children.size(); i-- > 0;) {
    Node& part = *s.children[i];
    if (part.state != State::Live || !part.begun) continue;
    const double partLocal = std::clamp(position - s.offsets[i], 0.0, Length(part));
    // The cursor still holds where the part was left, so parts the rewind has not reached are not
    // rewritten over the one that is moving.
    if (partLocal >= part.cursor) continue;
    part.cursor = partLocal;
    ApplyAt(part, partLocal, sequenceLoops * NetChanges(part));
    if (s.state != State::Live) return false;
    // Going backwards, onUpdate is the one callback of a part that is run; onLoop and onComplete
    // are left out.
    Invoke(part, &Node::onUpdate);
    if (s.state != State::Live) return false;
  }
  return true;
}

void TweenEngine::ResetParts(Node& s, bool writeStart) {
  // In reverse, so that when parts share a target the first part's start is what stays.
  for (std::size_t i = s.children.size(); i-- > 0;) {
    Node& part = *s.children[i];
    if (part.state != State::Live) continue;
    if (writeStart && part.begun) {
      ApplyAt(part, 0.0, 0);
      if (s.state != State::Live) return;
    }
    // begun stays set, so the part keeps the start value it first read. Incremental loops rely on
    // that, since their offset is counted from it.
    part.cursor = 0.0;
    part.loopsDone = 0;
    part.completed = false;
  }
}

void TweenEngine::AdvanceSequence(Node& s, double to) {
  if (s.completed) return;
  if (!TargetAlive(s)) {
    Retire(s);
    return;
  }
  if (to + kEpsilon < s.delay) {
    s.cursor = std::max(s.cursor, to);
    return;
  }
  // Layout waits until the delay is over, when no more parts can be added. It must run before
  // PlayedLoops, which depends on the duration.
  if (!s.begun) {
    s.begun = true;
    Layout(s);
  }
  const int loops = PlayedLoops(s);
  const double d = s.duration;
  for (;;) {
    const int k = s.loopsDone;
    const double loopStart = s.delay + d * k;
    const double loopEnd = loopStart + d;
    const bool reached = to + kEpsilon >= loopEnd;
    const bool backward = s.loopType == LoopType::Yoyo && k % 2 == 1;
    if (s.loopPending) {
      // The parts go back to their starts only once the new loop has time to play, so that a
      // loop ending exactly on a frame shows its end values in that frame.
      if (to <= loopStart + kEpsilon) return;
      s.loopPending = false;
      // Only Restart writes the start values. Incremental goes on from the end, and Yoyo has just
      // played back to the start. A backward loop is not reset, because MoveParts needs the
      // cursors the forward loop left.
      if (!backward) ResetParts(s, s.loopType == LoopType::Restart);
      if (s.state != State::Live) return;
    }
    // A loop that has been reached uses its exact length, so the last part gets its full time even
    // when the frame falls a hair short.
    const double local = reached ? d : std::max(0.0, to - loopStart);
    const int sequenceLoops = s.loopType == LoopType::Incremental ? k : 0;
    if (!MoveParts(s, local, backward, sequenceLoops)) return;
    s.cursor = reached ? loopEnd : to;
    if (!Invoke(s, &Node::onUpdate)) return;
    if (!reached) return;
    s.loopsDone = k + 1;
    if (!Invoke(s, &Node::onLoop)) return;
    if (loops >= 0 && s.loopsDone >= loops) {
      Completed(s);
      return;
    }
    s.loopPending = true;
    if (to <= loopEnd + kEpsilon) return;
  }
}

void TweenEngine::Finish(Node& n) {
  if (!n.isSequence) {
    const int loops = PlayedLoops(n);
    // A finite tween goes to its whole length, an endless one to the end of the loop it is in:
    // with two loops done, that is delay plus three durations.
    const double end =
        loops >= 0 ? Length(n) : n.delay + static_cast<double>(n.duration) * (n.loopsDone + 1);
    int increments = 0;
    // A part finished on its own keeps the offset its sequence has built up, or it would jump back
    // by those loops.
    if (n.parent && n.parent->loopType == LoopType::Incremental)
      increments = n.parent->loopsDone * NetChanges(n);
    ApplyAt(n, end, increments);
    return;
  }
  if (!n.begun) {
    n.begun = true;
    Layout(n);
  }
  const int loops = PlayedLoops(n);
  // Goes straight to the last loop without playing those between. With three incremental loops it
  // is loop 2, so parts get twice their net change on top of their own end.
  const int last = loops >= 0 ? loops - 1 : n.loopsDone;
  const bool backward = n.loopType == LoopType::Yoyo && last % 2 == 1;
  const int sequenceLoops = n.loopType == LoopType::Incremental ? last : 0;
  // An even number of Yoyo loops ends on a backward one, so the parts are put at their starts,
  // last part first, leaving the first part's value when they share a target.
  if (backward) {
    for (std::size_t i = n.children.size(); i-- > 0;) {
      Node& part = *n.children[i];
      if (part.state != State::Live) continue;
      ApplyAt(part, 0.0, sequenceLoops * NetChanges(part));
      if (n.state != State::Live) return;
    }
    return;
  }
  // In playing order, so a part that has not begun reads its start value after the parts before it
  // have written theirs.
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    Node& part = *n.children[i];
    if (part.state != State::Live) continue;
    ApplyAt(part, Length(part), sequenceLoops * NetChanges(part));
    if (n.state != State::Live) return;
  }
}

}  // namespace engine
