/*
 * Resolves a handle to its node afresh on every use, so nothing here caches a node pointer.
 */
#include "engine/tween/tween_handle.h"

#include "engine/tween/tween_engine.h"
#include "engine/tween/tween_node.h"

namespace engine {

TweenHandle::TweenHandle(TweenEngine& engine, std::uint32_t slot, std::uint32_t generation)
    : engine_(&engine), slot_(slot), generation_(generation) {}

tween_detail::Node* TweenHandle::node() const {
  TweenEngine* e = engine_.get();
  return e ? e->Find(slot_, generation_) : nullptr;
}

void TweenHandle::Kill(bool complete) {
  // A non-null node means the engine was alive too, so engine_ needs no separate test.
  if (tween_detail::Node* n = node()) engine_->KillNode(*n, complete);
}

}  // namespace engine
