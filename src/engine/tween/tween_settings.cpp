/*
 * Each setter looks up the node behind the handle, writes one setting straight into it and returns
 * the same handle for chaining; when the lookup gives null, the write is skipped.
 */
#include "engine/tween/tween_settings.h"

#include <algorithm>
#include <utility>

#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_node.h"

namespace engine {

using tween_detail::Node;

template <class Self>
Self& TweenSettings<Self>::SetDelay(float seconds) {
  if (Node* n = node()) n->delay = tween_detail::ValidSeconds(seconds);
  return self();
}

template <class Self>
Self& TweenSettings<Self>::SetLoops(int loops, LoopType type) {
  if (Node* n = node()) {
    // Any negative count becomes -1, the endless mark, and 0 is raised to 1: -5 stores -1, 0
    // stores 1.
    n->loops = loops < 0 ? -1 : std::max(loops, 1);
    n->loopType = type;
  }
  return self();
}

template <class Self>
Self& TweenSettings<Self>::SetRealTime(bool realTime) {
  if (Node* n = node()) n->realTime = realTime;
  return self();
}

template <class Self>
Self& TweenSettings<Self>::SetLink(Object& owner) {
  if (Node* n = node()) {
    n->link = Ref<Object>(&owner);
    // Records that a link was set, which an empty Ref alone could not tell from never having one.
    n->hasLink = true;
  }
  return self();
}

template <class Self>
Self& TweenSettings<Self>::OnUpdate(std::function<void()> callback) {
  if (Node* n = node()) n->onUpdate = std::move(callback);
  return self();
}

template <class Self>
Self& TweenSettings<Self>::OnLoop(std::function<void()> callback) {
  if (Node* n = node()) n->onLoop = std::move(callback);
  return self();
}

template <class Self>
Self& TweenSettings<Self>::OnComplete(std::function<void()> callback) {
  if (Node* n = node()) n->onComplete = std::move(callback);
  return self();
}

// The member bodies are defined in this .cpp, so these instantiations supply what the header's
// extern template lines promise.
template class TweenSettings<Tween>;
template class TweenSettings<Sequence>;

}  // namespace engine
