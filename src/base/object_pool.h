#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Quorvel::ABC {

/// Copies of one template object, handed out inactive-first and grown on demand up to a limit.
/// The pool owns nothing: the copies belong to the engine's world, and the pool holds handles.
///
/// Copies are made with the engine's copy of a recipe-made template, at the world origin, with
/// no rotation and no parent. A copy is given back by deactivating it; the pool never destroys
/// or removes one, so `pooledObjects` only grows.
class ObjectPool {
 public:
  /// Makes `initialPoolSize` copies of `obj` (none for 0 or less), each deactivated and marked
  /// to survive scene loads. The sizes are not checked against each other: an initial size
  /// above `maxPoolSize` makes all of its copies, and the pool then never grows.
  ObjectPool(engine::SceneObject& obj, int initialPoolSize, int maxPoolSize);

  /// The first copy whose own active flag is off (its parents' flags do not count), activated.
  /// When every copy is active and there are fewer than the maximum, a new copy, activated;
  /// unlike the first ones it is not kept across scene loads. Otherwise nothing.
  ///
  /// A copy that has ended with a scene (a grown copy, or one moved under a scene object) is
  /// passed over instead of being handed out; it still counts towards the maximum. Once the
  /// template itself is gone the pool cannot grow and answers nothing when no copy is free.
  engine::Ref<engine::SceneObject> GetObject();

  /// Every copy made, in the order made, active and inactive, including copies that have since
  /// been destroyed (their handles test false).
  std::vector<engine::Ref<engine::SceneObject>> pooledObjects;

 private:
  engine::SceneObject& MakeCopy(engine::SceneObject& original);

  engine::Ref<engine::SceneObject> pooledObj;
  int maxPoolSize;
};

}  // namespace Quorvel::ABC
