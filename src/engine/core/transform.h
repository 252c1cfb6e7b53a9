#pragma once

#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ref.h"

namespace engine {

class SceneObject;

/// Position, rotation about z and scale of one scene object, and its place in the hierarchy.
/// Owned by its SceneObject. Setters only mark the cached world matrix dirty (for the object
/// and its descendants); getters rebuild it on demand.
/// Reported Euler angles are (0, 0, z) with 0 <= z < 360.
class Transform : public Object {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  ~Transform() override;

  SceneObject& object() const { return *owner_; }

  // Local placement, relative to the parent.
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p);
  /// Euler angles (0, 0, z), z normalised to [0, 360).
  glm::vec3 localEulerAngles() const { return {0.f, 0.f, localAngle_}; }
  float localAngle() const { return localAngle_; }
  void SetLocalAngle(float degrees);
  void SetLocalEulerAngles(glm::vec3 e) { SetLocalAngle(e.z); }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s);

  // World placement, through the parent chain (translate, rotate, scale).
  glm::vec3 position() const;
  void SetPosition(glm::vec3 p);
  /// World rotation about z, normalised to [0, 360).
  float angle() const;
  glm::vec3 eulerAngles() const { return {0.f, 0.f, angle()}; }
  void SetAngle(float degrees);
  void SetEulerAngles(glm::vec3 e) { SetAngle(e.z); }
  /// Product of the scales up the chain (rotation does not mix the axes here).
  glm::vec3 lossyScale() const;
  const glm::mat4& localToWorld() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with keepWorld the world position, rotation and scale stay as they were.
  /// A null parent makes the object a root. Parenting under one's own descendant is refused.
  void SetParent(Transform* parent, bool keepWorld = true);
  void SetParent(Ref<Transform> parent, bool keepWorld = true) {
    SetParent(parent.get(), keepWorld);
  }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;
  /// The first direct child with that name, or nullptr.
  Transform* Find(std::string_view name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  const std::vector<Transform*>& children() const { return children_; }
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class Engine;
  void MarkDirty();
  void Detach();

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.f};
  float localAngle_ = 0.f;
  glm::vec3 localScale_{1.f};
  // The placement relative to the parent, kept while the local values stay (a pin on the
  // turning rim moves with the rim, its own placement on it stays).
  mutable glm::mat4 local_{1.f};
  mutable bool localStale_ = true;
  mutable glm::mat4 world_{1.f};
  mutable bool dirty_ = true;
  // The inverse of world_, made when a point is brought into this frame and kept until world_
  // is made again (the pins moving under the still circle share their parent's).
  mutable glm::mat4 inverse_{1.f};
  mutable bool inverseStale_ = true;
};

/// Normalises an angle in degrees to [0, 360).
float NormalizeAngle(float degrees);

}  // namespace engine
