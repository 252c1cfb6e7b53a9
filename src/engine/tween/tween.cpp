#include "engine/tween/tween.h"

#include <algorithm>
#include <utility>

#include "engine/tween/tween_node.h"

namespace engine {

using tween_detail::Node;

Tween& Tween::SetEase(Ease ease) {
  return SetEase(ease, FlashParams{});
}

Tween& Tween::SetEase(Ease ease, FlashParams flash) {
  if (Node* n = node()) {
    n->ease = ease;
    n->flash = flash;
    n->customEase = nullptr;
  }
  return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
  if (Node* n = node()) {
    n->ease = Ease::INTERNAL_Custom;
    n->customEase = std::move(curve);
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Node* n = node()) n->delay = tween_detail::ValidSeconds(seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Node* n = node()) {
    n->loops = loops < 0 ? -1 : std::max(loops, 1);
    n->loopType = type;
  }
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (Node* n = node()) n->snapping = snapping;
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  if (Node* n = node()) n->realTime = realTime;
  return *this;
}

Tween& Tween::SetLink(Object& owner) {
  if (Node* n = node()) {
    n->link = Ref<Object>(&owner);
    n->hasLink = true;
  }
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (Node* n = node()) n->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnLoop(std::function<void()> callback) {
  if (Node* n = node()) n->onLoop = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (Node* n = node()) n->onComplete = std::move(callback);
  return *this;
}

}  // namespace engine
