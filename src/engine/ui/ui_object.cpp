/*
 * Creates scene objects that carry a RectTransform from the start and optionally places them; Rect
 * and FullRect both build on CreateUIObject.
 */
#include "engine/ui/ui_object.h"

#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

std::unique_ptr<Transform> MakeRectTransform(SceneObject& object) {
  return std::make_unique<RectTransform>(object);
}

}  // namespace

SceneObject& CreateUIObject(Engine& engine, std::string name, SceneObject* parent) {
  return engine.CreateObject(std::move(name), parent, &MakeRectTransform);
}

SceneObject& Rect(Engine& engine, std::string name, SceneObject& parent, glm::vec2 anchor,
                  glm::vec2 offset, glm::vec2 size) {
  SceneObject& o = CreateUIObject(engine, std::move(name), &parent);
  // The cast result is used unchecked: it relies on CreateUIObject passing MakeRectTransform as
  // the transform factory, so that factory must keep making RectTransforms.
  o.transformAs<RectTransform>()->Place(anchor, offset, size);
  return o;
}

SceneObject& FullRect(Engine& engine, std::string name, SceneObject& parent) {
  SceneObject& o = CreateUIObject(engine, std::move(name), &parent);
  o.transformAs<RectTransform>()->Fill();
  return o;
}

}  // namespace engine
