#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/object_pool.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {
class Engine;
}

namespace Quorvel::ABC {

class GameSession;

/// The registry of object pools of one running game, each keyed by its template's name (exact,
/// case-sensitive). It is made on first use and lives as long as its engine (in the engine's
/// GameSession); its pools, and the first copies of each, outlive scene changes. One per
/// engine, so that engines playing at the same time never hand out each other's pins.
///
/// Only the making of the registry is guarded (a lock and a second test under it); every other
/// operation belongs to the engine's main thread, like all game code.
class ObjectPoolingManager {
 public:
  using Objects = std::vector<engine::Ref<engine::SceneObject>>;

  /// The registry of `engine`'s game, made on first use.
  static ObjectPoolingManager& Instance(engine::Engine& engine);

  ObjectPoolingManager(const ObjectPoolingManager&) = delete;
  ObjectPoolingManager& operator=(const ObjectPoolingManager&) = delete;

  /// Registers a pool of copies of `objToPool` under its name: true when a new pool was made,
  /// false when one of that name exists already (it keeps its copies and its sizes).
  bool CreatePool(engine::SceneObject& objToPool, int initialPoolSize, int maxPoolSize);
  /// The same for the object of `objToPool`.
  bool CreatePool(engine::Transform& objToPool, int initialPoolSize, int maxPoolSize);
  /// The next copy of the pool of that name (see ObjectPool::GetObject), or nothing when it is
  /// exhausted. Throws std::out_of_range when no pool has that name.
  engine::Ref<engine::SceneObject> GetObject(std::string_view objName);
  /// The live list of every copy of the pool of that name; later growth shows in it. Valid
  /// until that pool is deleted. Throws std::out_of_range when no pool has that name.
  const Objects& GetObjects(std::string_view objName);
  /// Forgets the pool registered under the object's name, if any; its copies stay in the
  /// world as they are and are no longer handed out. True when a pool was forgotten.
  bool DeletePool(const engine::SceneObject& objToPool);

 private:
  // The passkey keeps construction to the session while letting make_unique build the registry.
  friend class GameSession;
  struct Key {
    explicit Key() = default;
  };

 public:
  explicit ObjectPoolingManager(Key) {}

 private:
  ObjectPool& PoolNamed(std::string_view name);

  std::map<std::string, ObjectPool, std::less<>> objectPools;
};

}  // namespace Quorvel::ABC
