/*
 * Forwards fluent calls on a sequence handle to the tween engine that holds its node and returns
 * the handle for chaining; when node() gives null, nothing changes.
 */
#include "engine/tween/sequence.h"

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
  // The engines must match because Append links the two nodes by raw pointer.
  if (!part || tween.engine() != engine()) {
    Log::Warn("Sequence.Append: the tween is not live in this tween engine; ignored");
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

}  // namespace engine
