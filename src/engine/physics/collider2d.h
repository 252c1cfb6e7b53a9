#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class b2Body;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

/// A collider's shape in world units, centred on the world position of its offset and turned
/// by its object's world angle.
struct ColliderShape {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  float radius = 0;             // circles
  glm::vec2 halfExtents{0, 0};  // boxes
  bool operator==(const ColliderShape&) const = default;
};

/// A 2D contact shape on its object. While it is enabled on an active object (and a
/// PhysicsWorld is installed) it has a body in the world; each fixed step its pose is copied
/// from the transform and its contacts are reported to every active-and-enabled component of
/// both objects of a pair: OnTriggerEnter/Stay when either collider is a trigger, else
/// OnCollisionEnter/Stay. Disabling it, deactivating or destroying its object ends its
/// contacts at once: no hook for it is delivered after that, and enabling it again starts with
/// "enter".
class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // Scene-set fields.
  bool isTrigger = false;
  glm::vec2 offset{0.f, 0.f};  // shape centre in the object's local space

  /// The enabled Rigidbody2D on this object or the nearest ancestor that has one, or nullptr.
  Rigidbody2D* attachedRigidbody() const;
  /// The shape for a world scale of `lossyScale`.
  virtual ColliderShape WorldShape(glm::vec3 lossyScale) const = 0;
  /// In the world right now (enabled on an active object, with a physics world).
  bool inWorld() const { return body_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  b2Body* body_ = nullptr;
  std::uint64_t serial_ = 0;  // new for every body, so a re-enabled collider starts afresh
  ColliderShape shape_;       // the shape its body has
  Ref<PhysicsWorld> world_;
  bool warned_ = false;
};

}  // namespace engine
