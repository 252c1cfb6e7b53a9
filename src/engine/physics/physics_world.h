#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/ref.h"

class b2World;

namespace engine {

class Collider2D;
class Component;
class SceneObject;

/// The contact world over Box2D, owned by the Engine (see InstallPhysics).
///
/// Box2D only detects here: every collider is a sensor fixture on a body of its own that never
/// moves by itself (no gravity, no forces, no response), and sleeping is off, because a body
/// moved only by its transform would fall asleep after half a second and stop reporting.
///
/// Each fixed step, after the components' OnFixedUpdate: every collider's world pose and
/// scaled shape are copied in, the world steps, the set of touching pairs is rebuilt from
/// Box2D's contact list and compared with the last step's: a new pair is "enter", a kept pair
/// "stay", and both objects of every pair are told, in the order the colliders entered the world.
/// No Box2D callback is used, so user code never runs while the world is locked. A hook that
/// disables, deactivates or destroys a collider ends that collider's contacts at once, for the
/// rest of the delivery too.
class PhysicsWorld : public EngineSystem, public Object {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(Engine& engine, float dt) override;

  /// Colliders with a body in the world.
  std::size_t bodyCount() const { return colliders_.size(); }
  /// Pairs touching as of the last step that are still in the world.
  std::size_t touchingCount() const { return touching_.size(); }
  bool AreTouching(const Collider2D& a, const Collider2D& b) const;

 private:
  friend class Collider2D;
  friend PhysicsWorld& InstallPhysics(Engine& engine);

  struct Pair {
    std::uint64_t a = 0, b = 0;  // serials, a < b
    Ref<Collider2D> colliderA, colliderB;
    bool enter = false;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
  };

  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);
  void CopyPose(Collider2D& collider);
  // The pairs touching after the step, sorted, each marked enter when it was not touching.
  std::vector<Pair> CollectTouching() const;
  bool Live(const Pair& p) const;
  // Tells every active-and-enabled component of `self`'s object about `other`'s object, while
  // the pair stays live.
  void Deliver(const Pair& p, Collider2D& self, Collider2D& other, bool trigger);

  std::unique_ptr<b2World> world_;
  std::vector<Collider2D*> colliders_;  // each has a body; a collider removes itself
  std::vector<Pair> touching_;          // sorted
  std::uint64_t nextSerial_ = 1;
};

/// Adds the physics world to the engine (once; later calls return the same one) and gives a
/// body to every collider already enabled.
PhysicsWorld& InstallPhysics(Engine& engine);

}  // namespace engine
