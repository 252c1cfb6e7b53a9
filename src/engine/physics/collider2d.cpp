/*
 * Enters a collider into the physics world when it is enabled and takes it out when it is disabled
 * or destroyed. Remove ignores a collider without a body, so doing both is harmless.
 */
#include "engine/physics/collider2d.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

Collider2D::~Collider2D() {
  if (world_) world_->Remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // A disabled body does not end the search: the ancestors above it are still tried.
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (auto* body = o->GetComponent<Rigidbody2D>(); body && body->enabled()) return body;
  return nullptr;
}

void Collider2D::OnEnable() {
  PhysicsWorld* world = engine().GetSystem<PhysicsWorld>();
  if (!world) {
    if (!warned_)
      Log::Warn("collider on '{}' has no contacts: no physics world is installed", object().name());
    warned_ = true;
    return;
  }
  world->Add(*this);
}

void Collider2D::OnDisable() {
  if (world_) world_->Remove(*this);
}

}  // namespace engine
