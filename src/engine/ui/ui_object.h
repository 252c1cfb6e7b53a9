#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace engine {

class Engine;
class SceneObject;

// Making UI objects: objects whose transform is a RectTransform
// (`object.transformAs<RectTransform>()`). Sizes and offsets are units of the reference canvas.

/// A new active root (or child of `parent`) UI object, with the RectTransform's defaults.
SceneObject& CreateUIObject(Engine& engine, std::string name, SceneObject* parent = nullptr);
/// A UI object anchored at `anchor` of its parent, `size` big, its pivot `offset` from there
/// (RectTransform::Place).
SceneObject& Rect(Engine& engine, std::string name, SceneObject& parent, glm::vec2 anchor,
                  glm::vec2 offset, glm::vec2 size);
/// A UI object stretched over its whole parent (RectTransform::Fill).
SceneObject& FullRect(Engine& engine, std::string name, SceneObject& parent);

}  // namespace engine
