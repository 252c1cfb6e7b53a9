#include "engine/tween/sequence.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/tween/tween_engine.h"
#include "engine/tween/tween_node.h"

namespace engine {

using tween_detail::Node;

Sequence& Sequence::Append(const Tween& tween) {
  Node* s = node();
  if (!s) return *this;
  Node* part = tween.node();
  if (!part || tween.engine() != engine()) {
    Log::Info("Sequence.Append: the tween is not live in this tween engine; ignored");
    return *this;
  }
  engine()->Append(*s, *part);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (Node* s = node()) engine()->AppendInterval(*s, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (Node* s = node()) engine()->AppendCallback(*s, std::move(callback));
  return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
  if (Node* n = node()) n->delay = tween_detail::ValidSeconds(seconds);
  return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
  if (Node* n = node()) {
    n->loops = loops < 0 ? -1 : std::max(loops, 1);
    n->loopType = type;
  }
  return *this;
}

Sequence& Sequence::SetRealTime(bool realTime) {
  if (Node* n = node()) n->realTime = realTime;
  return *this;
}

Sequence& Sequence::SetLink(Object& owner) {
  if (Node* n = node()) {
    n->link = Ref<Object>(&owner);
    n->hasLink = true;
  }
  return *this;
}

Sequence& Sequence::OnUpdate(std::function<void()> callback) {
  if (Node* n = node()) n->onUpdate = std::move(callback);
  return *this;
}

Sequence& Sequence::OnLoop(std::function<void()> callback) {
  if (Node* n = node()) n->onLoop = std::move(callback);
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  if (Node* n = node()) n->onComplete = std::move(callback);
  return *this;
}

}  // namespace engine
